#pragma once
// The register-convention reference: which registers carry the DSP code's parameters, signal,
// state, buffers and voices, and the three protection domains of a run. Fixed text; it reads
// nothing from the engine. A close button and Escape ask the host to dismiss it.
#include <QWidget>

#include <functional>

class QScrollArea;

namespace zv {

class RoutingCanvas;

class VCPURegistryView : public QWidget {
    Q_OBJECT
public:
    explicit VCPURegistryView(QWidget* parent = nullptr);

    // Runs on the close button and on Escape.
    std::function<void()> onClose;
    void requestClose();

    // The sheet's size within a host window: at least 500 × 550, ideally 600 × 650.
    static QSize sheetSize(const QSize& host);

    RoutingCanvas* titleBar() const { return title_; }
    RoutingCanvas* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    RoutingCanvas* title_;
    RoutingCanvas* content_;
    QScrollArea* scroll_;
};

} // namespace zv
