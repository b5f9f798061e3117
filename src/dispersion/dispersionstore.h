#pragma once
// The dispersion scenario store: list, load, new, save with its checks and
// count-change questions, Save As, delete, the row operations of the child
// tabs and the receptor placement check, over DISPERSION_MODEL and its five
// child tables. The dispersion editor binds its controls to a
// DispersionEditorState and calls these operations; every message and
// question goes through the platform.

#include "dispersioneditorstate.h"
#include "db/scenariorepository.h"
#include "editing/scenariorecords.h"

#include <QString>
#include <optional>
#include <utility>

namespace quarvo {

class AppContext;

using DispersionSaveResult = editing::SaveResult<DispersionBox>;

class DispersionStore {
public:
    explicit DispersionStore(AppContext& app);

    // What the editor does as it opens: the emission list, the scenario list
    // with the current dispersion id's scenario (or the last one) loaded, and
    // the last traffic run.
    void open(DispersionEditorState& state);

    void listEmissions(DispersionEditorState& state);
    // Choosing in the emission list: the emission file box and the Mobile
    // option follow the entry.
    void chooseEmission(DispersionEditorState& state, int index);
    void readLastTrafficRun(DispersionEditorState& state);

    // Fills the record lists in table order and loads the entry of
    // `preferredId`, or the last entry when there is none.
    void list(DispersionEditorState& state, qint16 preferredId = 0);
    // Chooses an entry of the record list and loads its scenario.
    void select(DispersionEditorState& state, int index);
    void load(DispersionEditorState& state, int dispersionId);

    void beginNew(DispersionEditorState& state);
    // Save on the first tab: the checks, the count-change questions, the main
    // row and, for a new scenario, its default child rows or the copy.
    DispersionSaveResult save(DispersionEditorState& state);
    // The main-row save without the checks and questions, as the import
    // calls it.
    // With `refusal` given, a refused save says why there instead of showing it.
    bool saveMainRow(DispersionEditorState& state, QString* refusal = nullptr);
    void beginSaveAs(DispersionEditorState& state);
    // Delete outside new-scenario mode, Cancel inside it.
    void deleteOrCancel(DispersionEditorState& state);

    // Row operations of the child tabs; the lane and signal tab works on both
    // of its row sets. addRow returns the new row (of the first set) or -1.
    int addRow(DispersionEditorState& state, DispersionTab tab);
    void deleteRow(DispersionEditorState& state, DispersionTab tab, int currentRow, int currentSignalRow = -1);
    bool saveRows(DispersionEditorState& state, DispersionTab tab);
    void discardRows(DispersionEditorState& state, DispersionTab tab);

    // Derives the geometry, counts the receptors of the receptor row set by
    // zone and warns about those on the road.
    ReceptorPlacement checkReceptorPlacement(DispersionEditorState& state);

    std::optional<bool> isDuplicateName(const DispersionEditorState& state, const QString& name) const;
    // The first failing save check: its message and the box to focus.
    static std::pair<QString, DispersionBox> firstFailingCheck(const DispersionMainBoxes& boxes, bool duplicateName);

private:
    db::ScenarioRepository repository() const;
    struct CountChanges {
        int receptors = -1; // the new number of rows when they are to be replaced
        int periods = -1;
    };
    CountChanges askCountChanges(DispersionEditorState& state);
    bool writeScenario(DispersionEditorState& state, const CountChanges& changes, QString* heldRefusal = nullptr);

    AppContext& m_app;
    editing::ScenarioRecords m_records;
};

} // namespace quarvo
