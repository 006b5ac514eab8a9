#pragma once

#include "core/project/Scene.h"

#include <QToolButton>

#include <functional>
#include <string>

class QMenu;

namespace norvo::ui {

// What a transition control shows of its scene: of the file, the name alone
// (the inputs are made at every layout, and a path may be very long).
struct TransitionControlScene {
    TransitionControlScene() = default;
    // Not explicit: wherever a control takes a scene, the scene's view will do.
    TransitionControlScene(const Scene& scene);

    Uuid id;
    std::string name; // the file's name as shown (`media::shownFileName`)
    TransitionKind transition = TransitionKind::dissolve;

    friend bool operator==(const TransitionControlScene&, const TransitionControlScene&) = default;
};

struct TransitionControlInputs {
    TransitionControlScene scene;

    friend bool operator==(const TransitionControlInputs&, const TransitionControlInputs&) = default;
};

// The round button on the scene track that shows and changes the transition
// into one scene: 32 points across, a disc with an accent ring (1 point wide
// for a cut, 2 for every other kind) around the transition's icon. Only the
// disc takes clicks; a press opens the menu of the seven kinds in their
// order, the current one checked, and a choice reports its kind (also the
// current one). Its help reads "Transition into <file name>: <kind>".
class TimelineTransitionControl final : public QToolButton {
public:
    using Inputs = TransitionControlInputs;

    static constexpr int diameter = 32;

    explicit TimelineTransitionControl(QWidget* parent = nullptr);

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);
    void setOnSelect(std::function<void(TransitionKind)> select) { select_ = std::move(select); }

    // The help text of a scene's control.
    static QString helpText(const TransitionControlScene& scene);
    // The ring's width for a kind.
    static double ringWidth(TransitionKind kind);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillMenu();
    void describe();

    Inputs inputs_;
    bool hasInputs_ = false;
    std::function<void(TransitionKind)> select_;
    QMenu* menu_ = nullptr;
};

} // namespace norvo::ui
