#pragma once
// The traffic scenario store: list, load, new, save with its checks, Save As,
// delete and the next-id rule, over TRAFFIC_MODEL and its eleven child tables.
// The traffic editor binds its controls to a TrafficEditorState and calls
// these operations; every message and question goes through the platform.

#include "trafficeditorstate.h"

#include "db/scenariorepository.h"
#include "editing/scenariorecords.h"

#include <QString>
#include <optional>

namespace quarvo {

class AppContext;

using TrafficSaveResult = editing::SaveResult<TrafficBox>;

class TrafficStore {
public:
    explicit TrafficStore(AppContext& app);

    // Fills the record lists in table order, selects the last entry, then the
    // current traffic id's entry, and loads the selected scenario.
    void list(TrafficEditorState& state);
    // Chooses an entry of the record list and loads its scenario.
    void select(TrafficEditorState& state, int index);
    void load(TrafficEditorState& state, int trafficId);

    void beginNew(TrafficEditorState& state);
    TrafficSaveResult save(TrafficEditorState& state);
    void beginSaveAs(TrafficEditorState& state);
    // Delete outside new-scenario mode, Cancel inside it.
    void deleteOrCancel(TrafficEditorState& state);
    void leaveNewScenarioMode(TrafficEditorState& state);

    // Writes the vehicle and driver boxes into VEHICLE_INFO (tab 7's Save);
    // false, with a message, when the database refused it.
    bool saveVehicle(TrafficEditorState& state);
    // The grids' row sets show the loaded scenario's rows; none in
    // new-scenario mode or without a scenario (then false).
    bool showRows(TrafficEditorState& state);
    // Commits the pending edits of a tab's grids in one transaction; on a
    // failure nothing is stored, the edits stay pending and `error` says why.
    bool saveRows(TrafficEditorState& state, int tab, QString* error);
    void reloadVehicle(TrafficEditorState& state);

    // One more than the largest id of the named traffic table; 1 for an
    // empty table; nothing when the database cannot be read.
    std::optional<qint32> nextId(const QString& table) const;
    // Whether another stored scenario has the name; nothing when the names
    // cannot be read.
    std::optional<bool> isDuplicateName(const TrafficEditorState& state, const QString& name) const;

    // The first failing save check: its message and the box to focus.
    static std::pair<QString, TrafficBox> firstFailingCheck(const TrafficEditorState& state,
                                                            bool duplicateName);
    static bool passesSeedRule(const QString& seed);

private:
    enum class TimePeriodChange { None, Rebuild, ClearDurations };
    db::ScenarioRepository repository() const;
    TimePeriodChange askTimePeriodChange(TrafficEditorState& state);
    bool applyTimePeriodChange(const TrafficEditorState& state, qint16 id, TimePeriodChange change);
    bool writeScenarioRows(const TrafficEditorState& state, qint16 id, bool appending, const VehicleBoxes& vehicle);
    bool writeVehicleRow(qint16 trafficId, const VehicleBoxes& vehicle);

    AppContext& m_app;
    editing::ScenarioRecords m_records;
};

} // namespace quarvo
