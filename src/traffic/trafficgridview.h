#pragma once
// A grid of the traffic editor: the shared editor grid with the traffic
// cell rules of its kind.

#include "trafficgrids.h"
#include "editing/widgets/gridview.h"

#include <functional>

namespace quarvo {

class TrafficGridView : public editing::GridView {
    Q_OBJECT
public:
    // `timeStep` gives the time step box's text, which the duration rule needs.
    TrafficGridView(const TrafficGridDefinition& definition, Platform& ui, std::function<QString()> timeStep,
                    QWidget* parent = nullptr);

    const TrafficGridDefinition& definition() const { return m_definition; }

private:
    const TrafficGridDefinition& m_definition;
};

} // namespace quarvo
