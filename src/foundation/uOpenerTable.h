#pragma once
// uOpenerTable: what every table opener does, as one table of data.
//
// An opener points a closed dataset at its table, builds the index tags when the table's
// index file is missing, picks the commit level, opens the table shared and selects its start
// order. The openers differ only in the facts held here: the table, where its folder is, the
// tags in build order, the start order and a few flags. The routines that carry the openers
// out read this table; windows select orders by tag position, counted from 1, so the order of
// the tags below is binding.
//
// The table is built once, on first use, and never changes; references stay valid for the
// life of the program.

#include "uTableSchema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace dq {

// Where the table lies.
enum class OpenerFolder {
    DataFolder,      // Folder as given (as a rule the data folder)
    ProgramZipcode,  // always <program folder>\ZIPCODE; Folder is not used
    Postcode,        // <program folder>\ZIPCODE when its ZIPCODE.DBF exists, otherwise Folder
    ZipRegion,       // <Folder>\ZIPCODE, table name preset on the dataset (ZIP<xx>.DBF)
    Period,          // <Folder>\<period folder>, file <prefix><period>.DBF (see PeriodKind)
};

// How the opener opens.
enum class OpenerStyle {
    Indexed,      // builds missing tags, opens shared, selects the start order
    Named,        // no index work; commit level as usual; opens the preset table name
    NamedShared,  // as Named, but closes and switches to shared before opening
    NamedAuto,    // as Named; full commit whenever automatic saving is on, FullCommit ignored
};

struct TagSpec {
    QString name;        // tag name as stored in the compound index
    QString expression;  // key expression: column names joined by "+"
    bool descending = false;

    // The columns of the key expression, in order.
    QStringList keyColumns() const;
};

struct OpenerSpec {
    QString opener;      // routine name, "OpenTableDQM"
    QString fileName;    // table file name as uTableSchema knows it ("DQM.DBF", "DB<yyyymm>.DBF")
    OpenerFolder folder = OpenerFolder::DataFolder;
    PeriodKind period = PeriodKind::None; // for OpenerFolder::Period
    OpenerStyle style = OpenerStyle::Indexed;
    QList<TagSpec> tags; // in build order; positions are the order numbers windows select
    int startOrder = 0;  // 1-based position selected after opening; 0 = none selected
    bool honoursRebuild = false;  // RebuildIndex deletes the index file first
    bool nameFromDataset = false; // the table name preset on the dataset is kept
    bool createsTable = false;    // a missing table file is created from its schema
    bool systemCheckOnly = false; // no window opens it; only the system check rebuilds its tags
    bool takesPeriod() const { return folder == OpenerFolder::Period; }
    // The index file name: the table's base name + ".NSX" ("DQM.NSX", "DB<yyyymm>.NSX").
    QString indexFileName() const;
};

// Every opener, in a stable order: the openers of the tables windows open, then those only
// the system check calls.
const QList<OpenerSpec> &allOpenerSpecs();

// By routine name ("OpenTableDQM", "xEventOpen"), compared without regard to case.
const OpenerSpec *findOpenerSpec(QStringView opener);

// The opener of a table, by the table's file name as findTableSchema accepts it ("dqm.dbf",
// "ZIPSW.DBF", "COIN\DB202403.DBF"); nullptr when no opener serves it.
const OpenerSpec *findOpenerForTable(QStringView fileName);

// The schema of an opener's table (never nullptr for an entry of allOpenerSpecs()).
const TableSchema *schemaOf(const OpenerSpec &def);

} // namespace dq
