#pragma once

#include "core/Scene.h"

#include <QWidget>

namespace norvo::ui {

struct TransitionControlInputs {
    Scene scene;

    friend bool operator==(const TransitionControlInputs&, const TransitionControlInputs&) = default;
};

// The round control of the transition into one scene, 32 points across. For
// now a stand-in: a disc with a ring in the accent colour, 1 point wide for a
// cut and 2 for every other transition.
class TimelineTransitionControl final : public QWidget {
public:
    using Inputs = TransitionControlInputs;

    explicit TimelineTransitionControl(QWidget* parent = nullptr);

    const Inputs& inputs() const { return inputs_; }
    void setInputs(Inputs inputs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Inputs inputs_;
};

} // namespace norvo::ui
