#pragma once

#include <QWidget>

namespace norvo::ui {

class WaveformView;

// A waveform of a panel, as wide as the panel and 58 points high, on a faint
// rounded card.
class WaveformCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 58;
    static constexpr double cornerRadius = 8;
    static constexpr double fillOpacity = 0.08;

    explicit WaveformCard(QWidget* parent = nullptr);

    WaveformView* view() const { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WaveformView* view_ = nullptr;
};

} // namespace norvo::ui
