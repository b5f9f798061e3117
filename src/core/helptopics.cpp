/*
 * Maps an editor tab's help context number to the name of its help page, falling back to the
 * introduction page.
 */
#include "helptopics.h"

#include <QHash>

namespace quarvo::help {

QString topicForContext(int context)
{
    // Built once on the first call. Numbers 12, 13, 19 and 20 are absent, so they get
    // kIntroduction like any other unknown number.
    static const QHash<int, const char*> topics{
        {3, "TrafficMain.htm"},
        {4, "TrafficTimePeriods.htm"},
        {5, "TrafficLinkNames.htm"},
        {6, "TrafficLinkCharacteristics.htm"},
        {7, "TrafficTurningMovements.htm"},
        {8, "TrafficControls.htm"},
        {9, "TrafficVehicleDriver.htm"},
        {10, "TrafficNodeCoordinates.htm"},
        {11, "TrafficLinkVolumes.htm"},
        {14, "DispersionMain.htm"},
        {15, "DispersionReceptors.htm"},
        {16, "DispersionLinks.htm"},
        {17, "DispersionMet.htm"},
        {18, "DispersionLaneSignal.htm"},
        {21, "EmissionControl.htm"},
        {22, "EmissionRates.htm"},
    };
    return QString::fromLatin1(topics.value(context, kIntroduction));
}

} // namespace quarvo::help
