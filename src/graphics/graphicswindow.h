#pragma once
// frmGraphics, "Graphical Entry - Traffic": the intersection of one traffic
// scenario drawn with its 80 lane markers, the Parameters frame of the
// chosen marker, Print, Save and Close. Opened modally by the traffic editor.

#include "graphicsentry.h"
#include "graphicsstore.h"

#include <QAbstractButton>
#include <QDialog>
#include <array>

class QButtonGroup;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quarvo {

class AppContext;

namespace graphics {

// A lane marker's box: red or green, clicked with the mouse or Space.
class MarkerBox : public QAbstractButton {
    Q_OBJECT
public:
    MarkerBox(int marker, QWidget* parent);
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_marker;
    bool m_active = false;
};

// The drawing of the four-leg crossing the markers stand on.
class IntersectionPicture : public QWidget {
    Q_OBJECT
public:
    explicit IntersectionPicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class GraphicsWindow : public QDialog {
    Q_OBJECT
public:
    GraphicsWindow(AppContext& app, qint16 trafficId, QWidget* parent = nullptr);

    const GraphicsEntry& entry() const { return m_entry; }
    // Whether any Save stored the values while the window was open.
    bool savedAny() const { return m_savedAny; }

    MarkerBox* markerBox(int marker) const { return m_boxes[size_t(marker)]; }
    QRadioButton* markerRadio(int marker) const { return m_radios[size_t(marker)]; }

    void clickMarker(int marker);
    void chooseMarker(int marker);
    bool save();
    void print();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPicture(QWidget* picture);
    QWidget* buildPanel();
    QLineEdit* addBox(QFormLayout* form, const char* objectName, const QString& caption,
                      QLabel** label = nullptr);
    void showMarkerState(int marker);
    void showBoxes(const ParameterBoxes& boxes);
    ParameterBoxes typedBoxes() const;
    void keepNumeric(QLineEdit* box);
    // The changes question; false when the window must stay (a failed save).
    bool confirmLeaving();

    AppContext& m_app;
    qint16 m_trafficId;
    GraphicsStore m_store;
    GraphicsEntry m_entry;
    bool m_savedAny = false;

    std::array<MarkerBox*, kMarkerCount> m_boxes{};
    std::array<QRadioButton*, kMarkerCount> m_radios{};
    QButtonGroup* m_radioGroup = nullptr;

    QLineEdit* m_modelName = nullptr;
    QLineEdit* m_nsStreet = nullptr;
    QLineEdit* m_ewStreet = nullptr;
    QLineEdit* m_approach = nullptr;
    QLineEdit* m_linkLength = nullptr;
    QLineEdit* m_freeFlow = nullptr;
    QLineEdit* m_traffic = nullptr;
    QLineEdit* m_pocket = nullptr;
    QLineEdit* m_chanCode = nullptr;
    QLineEdit* m_rtor = nullptr;
    QLineEdit* m_ped = nullptr;
    QLabel* m_trafficLabel = nullptr;
    QLabel* m_pocketLabel = nullptr;
    QLabel* m_chanCodeLabel = nullptr;
    QLabel* m_rtorLabel = nullptr;
    QLabel* m_pedLabel = nullptr;
};

// Opens the window modally for a traffic scenario; true when it stored
// anything, so that the caller shows the scenario again.
bool showGraphicalEntry(AppContext& app, qint16 trafficId, QWidget* parent);

} // namespace graphics
} // namespace quarvo
