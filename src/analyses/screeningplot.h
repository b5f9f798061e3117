#pragma once
// The polar picture of a screening result: one spoke per wind direction, its
// length the highest concentration of that direction's report, the spoke of
// the maximum marked.

#include <QList>
#include <QWidget>
#include <optional>

namespace quarvo::analyses {

class ScreeningPlot : public QWidget {
    Q_OBJECT
public:
    explicit ScreeningPlot(QWidget* parent = nullptr);

    // `highest` per direction 0, 10, ..., 350 (fewer when incomplete).
    void setValues(const QList<std::optional<double>>& highest, std::optional<int> maximumDirection);
    // The picture as drawn at the widget's size.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw(QPainter& painter, const QRect& area) const;

    QList<std::optional<double>> m_values;
    std::optional<int> m_maximumDirection;
};

} // namespace quarvo::analyses
