/*
 * Supplies the fixed Getting Started text and the folder text handed on to the batch analyses.
 * gettingStartedParagraphs holds the content as a list, gettingStartedText joins that list for
 * display, and chosenDirectoryText stands apart from both. None of them keeps state, so they may
 * be called in any order.
 */
#include "gettingstarted.h"

namespace quarvo {

// Headings such as "i.CORE MODULES:" are entries of their own, so the list order is the reading
// order: introduction, heading, its numbered items, and so on. gettingStartedText relies on that
// order and adds no other separators.
QStringList gettingStartedParagraphs()
{
    return {
        QStringLiteral("The Quarvo Intersection Model (QUARVO) is designed to predict the concentrations of carbon "
                       "monoxide (CO) that occur near intersections. The QUARVO Model user interface includes the "
                       "following key components. Detailed information on the data fields for each component can be "
                       "obtained by clicking on the context-sensitive Help button on the interface."),
        QStringLiteral("i.CORE MODULES:"),
        QStringLiteral("1) Traffic: This module provides the interface to enter information related to traffic "
                       "characteristics and geometric attributes of the intersection under study. Running this module "
                       "creates the output file required to run the Dispersion module."),
        QStringLiteral("2) Dispersion: This module provides the interface to enter meteorological data along with "
                       "information on the locations of receptors, roadway segments, etc. Running this module requires "
                       "the specification of emission rates as a separate input, along with output from the Traffic "
                       "module. If the Traffic module is not run before running Dispersion, it automatically uses the "
                       "Traffic output from the last run."),
        QStringLiteral("II.SPECIAL FUNCTIONS:"),
        QStringLiteral("1) Emission Rates: The Disperse module offers you the option to select the national default "
                       "emission rates for either Mobile5 or Mobile6. If you wish to specify custom emission rates, you "
                       "can use the Emission Rates interface to create a file for custom emission rates."),
        QStringLiteral("2) Multiple Hour Simulation: This function provides the interface to select one Traffic "
                       "scenario and multiple Dispersion scenarios, to run a multiple hour simulation."),
        QStringLiteral("3) Screening Mode Analysis: This special function can be used to determine the critical wind "
                       "direction resulting in maximum concentration. It allows you to select a Traffic and a "
                       "Dispersion scenario, and then simulates a change in wind direction for each Dispersion run by "
                       "10 degree increments from 0 to 350 degrees. It then determines and presents the wind direction "
                       "resulting in maximum concentration."),
        QStringLiteral("Each Traffic, Emissions, and Dispersion scenario gets saved as a unique record in the built-in "
                       "QUARVO database, and can be retrieved at any time to make modifications or copies. The user can "
                       "create a new record, modify an existing record, or save an existing record as a new record."),
        QStringLiteral("III.OTHER Options:"),
        QStringLiteral("1) QUARVO: The QUARVO interface allows you to view and select the desired Traffic and "
                       "Dispersion scenarios from the database, and run the model."),
        QStringLiteral("2) File Locations: The File Locations interface allows you to specify pre-created traffic "
                       "and/or Dispersion text input files, and run the model."),
    };
}

QString gettingStartedText()
{
    QString text;
    // Each entry, the last one included, is followed by two CR LF pairs. With these 12 entries the
    // text holds 24 pairs and ends with an empty line, and each heading sits on its own line with
    // a blank line before its first item.
    for (const QString& paragraph : gettingStartedParagraphs())
        text += paragraph + QStringLiteral("\r\n\r\n");
    return text;
}

QString chosenDirectoryText(const QString& folder)
{
    // Only one slash is ever added: "/home/u" becomes "/home/u/", while "/home/u/" and the root
    // "/" come back unchanged. Backslashes are not looked at.
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace quarvo
