/*
 * Builds the list of table openers on first use and answers lookups on it by routine name or by
 * table file. Small helpers turn string literals into tags and specs, and wrappers such as
 * inFolder and forPeriod adjust a finished spec before it joins the list. The lookups hand out
 * pointers into that static list, so callers own nothing. An opener is tied to its table through
 * schemaOf, which asks uTableSchema by period kind or by file name; findOpenerForTable follows
 * that tie backwards by comparing schema addresses.
 */
#include "uOpenerTable.h"

namespace dq {

namespace {

// The one-column case: the name doubles as the key expression, so tag("DQB01") yields a tag whose
// keyColumns() is just DQB01. A tag whose name is not a column needs the two-argument form.
TagSpec tag(const char *name)
{
    return TagSpec{QString::fromLatin1(name), QString::fromLatin1(name), false};
}

// Keeps name and key apart, for joined keys and for tags named unlike their column: tag("DQC41",
// "DQM64") is stored as DQC41 but sorts by DQM64.
TagSpec tag(const char *name, const char *expression)
{
    return TagSpec{QString::fromLatin1(name), QString::fromLatin1(expression), false};
}

// There is no one-argument form, so a descending tag on a single column names it twice, as
// DQCMSH01 does.
TagSpec descending(const char *name, const char *expression)
{
    return TagSpec{QString::fromLatin1(name), QString::fromLatin1(expression), true};
}

// One bit for each bool that indexed() fills in, so an entry can join them with |: kRebuild |
// kSystemCheckOnly is 1 + 8 = 9. A new flag needs the next free bit and its own line in indexed().
enum Flag : unsigned {
    kRebuild = 1u << 0,
    kNameFromDataset = 1u << 1,
    kCreatesTable = 1u << 2,
    kSystemCheckOnly = 1u << 3,
};

// The start order defaults to the first tag; DQC passes 3 and so starts on DQM05, its third tag.
// Because flags comes before startOrder, an entry that wants another start order has to spell out
// its flags as well.
OpenerSpec indexed(const char *opener, const char *fileName, QList<TagSpec> tags, unsigned flags = 0,
                   int startOrder = 1)
{
    OpenerSpec s;
    s.opener = QString::fromLatin1(opener);
    s.fileName = QString::fromLatin1(fileName);
    s.tags = std::move(tags);
    s.startOrder = startOrder;
    // The masked value may be 1, 2, 4 or 8; conversion to bool turns any non-zero value into true,
    // so no shift is needed.
    s.honoursRebuild = flags & kRebuild;
    s.nameFromDataset = flags & kNameFromDataset;
    s.createsTable = flags & kCreatesTable;
    s.systemCheckOnly = flags & kSystemCheckOnly;
    return s;
}

// Works on its own copy and leaves period at None, so schemaOf still finds the table by file name.
// Period tables go through forPeriod instead.
OpenerSpec inFolder(OpenerSpec s, OpenerFolder folder)
{
    s.folder = folder;
    return s;
}

// Folder and period are set together because they are read separately: takesPeriod() tests the
// folder, schemaOf tests the period. With only one of them set, the two would disagree about the
// same opener.
OpenerSpec forPeriod(OpenerSpec s, PeriodKind kind)
{
    s.folder = OpenerFolder::Period;
    s.period = kind;
    return s;
}

OpenerSpec named(const char *opener, const char *fileName, OpenerStyle style)
{
    // Start order 0 goes with the empty tag list; the default of 1 would select a tag that does
    // not exist.
    OpenerSpec s = indexed(opener, fileName, {}, kNameFromDataset, 0);
    s.style = style;
    return s;
}

// Shared by DQCID and DQCIDT, whose layouts differ by one memo column that no key here uses. A
// change to this list moves the order positions of both tables.
QList<TagSpec> callLogTags()
{
    return {tag("CIDDATE", "CIDDATE+CIDTIME"), tag("CIDSERI", "CIDSERI+CIDDATE+CIDTIME"), tag("CIDSNUM")};
}

QList<OpenerSpec> buildOpeners()
{
    QList<OpenerSpec> all;

    all << indexed("OpenTableDQBACK", "DQBACK.DBF", {descending("DQBACK01", "DQBACK01+DQBACK02")});
    all << indexed("OpenTableDQBANK", "DQBANK.DBF",
                   {tag("DQB01"), tag("DQB02", "DQB02+DQB01"), tag("DQB03")}, kRebuild);
    all << indexed("OpenTableDQC", "DQC.DBF",
                   {tag("DQM01"), tag("DQM04"), tag("DQM05"), tag("DQC06"), tag("DQM07"), tag("DQM17"),
                    tag("DQM21"), tag("DQM31"), tag("DQC41", "DQM64"), tag("DQM65"), tag("DQM66")},
                   kRebuild, 3);
    all << indexed("OpenTableDQCARD", "DQCARD.DBF", {tag("DQB01"), tag("DQB03")}, kRebuild);
    all << indexed("OpenTableDQCCM", "DQCCM.DBF", {tag("DQCCM01")});
    all << indexed("OpenTableDQCID", "DQCID.DBF", callLogTags());
    all << indexed("OpenTableDQCIDT", "DQCIDT.DBF", callLogTags());
    all << indexed("OpenTableDQCMEM", "DQCMEM.DBF",
                   {tag("DQCMEM05", "DQCMEM05+DQCMEM01"), tag("DQCMEM06")});
    all << indexed("OpenTableDQCOM", "DQCOM.DBF", {tag("DQCOM01")}, kRebuild);
    // A named opener carries no tags. The file name given here serves to tie it to a schema, while
    // the name actually opened is the one preset on the dataset.
    all << named("OpenTableNamedShared", "DQCOMT.DBF", OpenerStyle::NamedShared);
    all << indexed("OpenTableDQD", "DQD.DBF", {tag("DQD01")}, kRebuild);
    all << indexed("OpenTableDQDOC", "DQDOC.DBF", {tag("DQDOC01")});
    all << indexed("OpenTableDQECASH", "DQECASH.DBF",
                   {tag("DQEC18"), tag("DQEC01"), tag("DQEC04"), tag("DQEC65")});
    // Keeps the preset table name as the named openers do, but is still an indexed opener with two
    // tags and start order 1.
    all << indexed("xEventOpen", "DQEVENT.DBF", {tag("DQEVENT01"), tag("DQEVENT05")}, kNameFromDataset);
    all << indexed("OpenTableDQFAM", "DQFAM.DBF", {tag("DQFAM01", "DQFAM01+DQFAM02")}, kRebuild);
    all << indexed("OpenTableDQFRONT", "DQFRONT.DBF",
                   {tag("DQFRONT01", "DQFRONT01+DQFRONT02+DQFRONT03"),
                    tag("DQFRONT03", "DQFRONT03+DQFRONT01+DQFRONT02"), tag("DQFRONT10"), tag("DQFRONT04"),
                    tag("DQFRONT09", "DQFRONT09+DQFRONT07+DQFRONT08"), tag("DQFRONT77")});
    all << indexed("OpenTableDQG", "DQG.DBF", {tag("DQG01")}, kRebuild);
    all << indexed("OpenTableDQGJ", "DQGJ.DBF", {tag("DQGJ01"), tag("DQGJ02"), tag("DQGJ04")});
    all << indexed("OpenTableDQGJS", "DQGJS.DBF", {tag("DQGJS01", "DQGJS01+DQGJS07")});
    all << indexed("OpenTableDQL", "DQL.DBF", {tag("DQL01")}, kRebuild);
    all << indexed("OpenTableDQLENT", "DQLENT.DBF", {tag("DQB01"), tag("DQB03")}, kRebuild);
    all << indexed("OpenTableDQLST", "DQLST.DBF",
                   {tag("DQLST01", "DQLST01+DQLST02+DQLST08"), tag("DQLST02", "DQLST02+DQLST08"),
                    tag("DQLST03", "DQLST03+DQLST09+DQLST01+DQLST02+DQLST08")},
                   kRebuild);
    // Tag order is independent of column order: DQM00 is the first column of the layout but the
    // last tag, position 18. A tag inserted before it would shift it to 19, so new tags disturb
    // the least at the end.
    all << indexed("OpenTableDQM", "DQM.DBF",
                   {tag("DQM01"), tag("DQM02"), tag("DQM04"), tag("DQM05"), tag("DQM06"), tag("DQM07"),
                    tag("DQM08"), tag("DQM09"), tag("DQM17"), tag("DQM19"), tag("DQM20"), tag("DQM21"),
                    tag("DQM24"), tag("DQM31"), tag("DQM65"), tag("DQM66"), tag("DQM67"), tag("DQM00")},
                   kRebuild);
    all << indexed("OpenTableDQMAIL", "DQMAIL.DBF", {tag("MAILGRP", "MAILGRP+MAILMSG")});
    all << indexed("OpenTableDQMODEL", "DQMODEL.DBF",
                   {tag("DQMODEL01"), tag("DQMODEL03"), tag("DQMODEL04", "DQMODEL04+DQMODEL01"),
                    tag("DQMODEL05", "DQMODEL05+DQMODEL01"), tag("DQMODEL06", "DQMODEL06+DQMODEL01"),
                    tag("DQMODEL09"), tag("DQMODEL07", "DQMODEL07+DQMODEL03"), tag("DQMODEL66")});
    all << indexed("OpenTableDQMS", "DQMS.DBF",
                   {tag("DQMS00"), tag("DQMS02"), tag("DQMS06"), tag("DQMS04"), tag("DQMS08"), tag("DQDM12"),
                    tag("DQDM05"), tag("DQMS02M"), tag("DQMS01", "DQMS01+DQMS04+DQMS07")});
    all << named("OpenTableNamedAuto", "DQPASS21.DBF", OpenerStyle::NamedAuto);
    all << indexed("OpenTableDQRASA", "DQRASA.DBF", {tag("DQRASA00")});
    all << indexed("OpenTableDQREL", "DQREL.DBF", {tag("DQREL01")});
    all << indexed("OpenTableDQSMS", "DQSMS.DBF", {tag("SMSGRP", "SMSGRP+SMSMSG")});
    all << indexed("OpenTableDQSYME", "DQSYME.DBF", {tag("SYME01"), tag("SYME09", "SYME09+SYME10"), tag("SYME12")});
    all << indexed("OpenTableDQSYNC", "DQSYNC.DBF", {tag("SYNC01"), tag("SYNC09"), tag("SYNC12")});
    all << indexed("OpenTableDQTAX", "DQTAX.DBF",
                   {tag("DQTAX01"), tag("DQTAX02"), tag("DQTAX03"), tag("DQTAX04", "DQTAX04+DQTAX02+DQTAX03"),
                    tag("DQTAX05"), tag("DQTAX29")});
    all << indexed("OpenTableDQTAXB", "DQTAXB.DBF", {tag("DQTAXB01", "DQTAXB01+DQTAXB02")});
    all << named("OpenTableNamed", "DQWITH.DBF", OpenerStyle::Named);
    all << inFolder(indexed("OpenTablePOSTCODE", "POSTCODE.DBF", {tag("ZIPCODE"), tag("ETC")}),
                    OpenerFolder::Postcode);
    all << indexed("OpenTableYQDOC", "YQDOC.DBF", {tag("YQDOC01", "YQDOC01+YQDOC35"), tag("YQDOC03")}, kRebuild);
    all << indexed("OpenTableYQDOCLST", "YQDOCLST.DBF",
                   {tag("LST01", "LST01+LST02"), tag("LST02", "LST02+LST10+LST11+LST12")});
    all << inFolder(indexed("OpenTableZIPCODE", "ZIPCODE.DBF", {tag("ZIPCODE"), tag("ETC")}),
                    OpenerFolder::ProgramZipcode);
    // The placeholder name is also the schema's own file name, so schemaOf finds it by plain
    // comparison; a real name such as ZIPSW.DBF is led to the same schema by findTableSchema.
    all << inFolder(indexed("OpenTableZipRegion", "ZIP<xx>.DBF", {tag("ETC")}, kNameFromDataset),
                    OpenerFolder::ZipRegion);
    all << forPeriod(indexed("OpenTableCoinMonth", "DB<yyyymm>.DBF",
                             {tag("DQB01"), tag("DQB02", "DQB02+DQB03+DQB01"), tag("DQB03")},
                             kRebuild | kCreatesTable),
                     PeriodKind::CoinMonth);
    all << forPeriod(indexed("OpenTableTimeYear", "DQ<yyyy>.DBF", {tag("DATE")}, kCreatesTable),
                     PeriodKind::TimeYear);

    // Tables of other applications in the data folder; only the system check opens them.
    all << indexed("OpenTableDQSONG", "DQSONG.DBF",
                   {tag("DQSONG01"), tag("DQSONG11"), tag("DQSON411", "DQSONG41")}, kSystemCheckOnly);
    all << indexed("OpenTableDQCMS", "DQCMS.DBF",
                   {tag("DQCMS01"), tag("DQCMS21"), tag("DQCMS02"), tag("DQCMS51"), tag("DQCMS91")},
                   kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQCMSH", "DQCMSH.DBF", {descending("DQCMSH01", "DQCMSH01")},
                   kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQCMSB", "DQCMSB.DBF", {descending("DQCMSB01", "DQCMSB01")},
                   kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQCMSP", "DQCMSP.DBF",
                   {tag("DQCMSP01", "DQCMSP01+DQCMSP07"), tag("DQCMSP02", "DQCMSP02+DQCMSP03+DQCMSP08"),
                    tag("DQCMSP03", "DQCMSP03+DQCMSP01"), tag("DQCMSP04"), tag("DQCMSP08", "DQCMSP03+DQCMSP08"),
                    tag("DQCMSP51")},
                   kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQCMSD", "DQCMSD.DBF",
                   {tag("DQCMSD01", "DQCMSD01+DQCMSD02"), tag("DQCMSD02", "DQCMSD02+DQCMSD10")},
                   kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQCMSBK", "DQCMSBK.DBF", {tag("CMSBK01")}, kRebuild | kSystemCheckOnly);
    all << indexed("OpenTableDQTRANS", "DQTRANS.DBF",
                   {tag("DQTR02", "DQTR02+DQTR11+DQTR12+DQTR04"), tag("DQTR06", "DQTR06+DQTR07"),
                    tag("DQTR10", "DQTR10+DQTR02")},
                   kRebuild | kSystemCheckOnly);
    all << forPeriod(indexed("OpenTableBillMonth", "M<yyyymm>.DBF",
                             {tag("BCMS01", "BCMS01+BCMS32"), tag("BCMS06", "BCMS06+BCMS02"),
                              tag("BCMS02", "BCMS02+BCMS23"), tag("BCMS21"), tag("BCMS51")},
                             kRebuild | kSystemCheckOnly),
                     PeriodKind::BillMonth);
    // The mixed-case names here stand for columns the layout holds as DPAY01 and so on;
    // TableSchema::columnIndex ignores case, so they still match.
    all << forPeriod(indexed("OpenTableDocPay", "p<yyyymmdd>.DBF",
                             {tag("DPay01"), tag("DPay02", "DPay02+DPAY07+DPAY08"), tag("DPay04")},
                             kRebuild | kSystemCheckOnly),
                     PeriodKind::DocPay);
    all << forPeriod(indexed("OpenTableDocMem", "m<yyyymmdd>.DBF", {tag("DMem01"), tag("DMem02")},
                             kRebuild | kSystemCheckOnly),
                     PeriodKind::DocMem);
    all << forPeriod(indexed("OpenTableDocAut", "a<period>.DBF", {descending("DAut02", "DAut02+DAut01")},
                             kRebuild | kSystemCheckOnly),
                     PeriodKind::DocAut);

    return all;
}

} // namespace

// Splits "DQB02+DQB01" into DQB02 and DQB01, keeping the order because it ranks the sort. Spaces
// around a name are trimmed, and an empty expression gives an empty list.
QStringList TagSpec::keyColumns() const
{
    QStringList columns;
    for (const QString &part : expression.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        columns << part.trimmed();
    return columns;
}

// Cuts the last four characters when they are .DBF in any case, and otherwise appends to the whole
// name. For a period opener the placeholder stays in the result, so it is a pattern and not yet a
// real file name.
QString OpenerSpec::indexFileName() const
{
    const QString base = fileName.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)
                             ? fileName.left(fileName.size() - 4)
                             : fileName;
    return base + QStringLiteral(".NSX");
}

const QList<OpenerSpec> &allOpenerSpecs()
{
    // The list is const and never changed after this, which is what keeps pointers to its elements
    // valid.
    static const QList<OpenerSpec> openers = buildOpeners();
    return openers;
}

// A linear scan over the list. Blanks around the name are ignored, and an unknown or empty name
// gives nullptr.
const OpenerSpec *findOpenerSpec(QStringView opener)
{
    for (const OpenerSpec &s : allOpenerSpecs())
        if (QStringView(s.opener).compare(opener.trimmed(), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TableSchema *schemaOf(const OpenerSpec &def)
{
    // Period tables must be asked for by kind: findTableSchema skips their schemas when given a
    // bare name, so the pattern "DB<yyyymm>.DBF" would find nothing.
    if (def.period != PeriodKind::None)
        return findPeriodTableSchema(def.period);
    return findTableSchema(def.fileName);
}

// Turns the file name into a schema first, so all files of one pattern lead to one opener:
// COIN\DB202403.DBF gives the CoinMonth schema and then OpenTableCoinMonth. The same name without
// its folder gives nullptr.
const OpenerSpec *findOpenerForTable(QStringView fileName)
{
    const TableSchema *schema = findTableSchema(fileName);
    if (!schema)
        return nullptr;
    // Comparing addresses is enough because both sides point into the one static schema list. The
    // first match wins, so a second opener for the same table would have to stand later in the
    // list to leave this result unchanged.
    for (const OpenerSpec &s : allOpenerSpecs())
        if (schemaOf(s) == schema)
            return &s;
    return nullptr;
}

} // namespace dq
