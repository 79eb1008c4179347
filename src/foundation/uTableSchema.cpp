/*
 * Holds the column layouts of the DBF tables as data and finds the right one for a file name.
 * buildSchemas fills one static list through the chained calls of Layout, and the finders return
 * pointers into it. Tables with one file per month, year or day share a single schema marked with
 * a PeriodKind; the folder in front of such a file name selects the kind, and prefix and digits
 * then have to fit. The period helpers work both ways, building a file name from a period and
 * reading the period back out of a name.
 */
#include "uTableSchema.h"

namespace dq {

namespace {

// Builds one column list. Names are written as the DBF header stores them, in upper case.
class Layout {
public:
    // Each of these calls appends one column and returns the same object, so a chain lists the
    // columns in file order.
    Layout &c(const char *name, int width) { return add(name, ColumnType::Character, width, 0); }
    Layout &n(const char *name, int width, int decimals = 0)
    {
        return add(name, ColumnType::Numeric, width, decimals);
    }
    // The width is fixed because a DBF record holds only a 10-byte reference for a memo; the text
    // itself lies in a separate file.
    Layout &memo(const char *name) { return add(name, ColumnType::Memo, 10, 0); }
    // prefix followed by the two-digit numbers first..last, all C columns of one width.
    Layout &cRange(const char *prefix, int first, int last, int width)
    {
        // Both ends are included and numbers are padded to two digits: cRange("DQCOM", 2, 21, 20)
        // adds the 20 columns DQCOM02 to DQCOM21. If first is above last, nothing is added. The
        // temporary string behind qPrintable lives until c() returns, and add() has copied the
        // name by then.
        for (int i = first; i <= last; ++i)
            c(qPrintable(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 2, 10, QLatin1Char('0'))),
              width);
        return *this;
    }
    // The position in this list is the column's place in the record and the number columnIndex
    // returns, so the order of the calls matters.
    QList<ColumnSchema> columns;

private:
    Layout &add(const char *name, ColumnType type, int width, int decimals)
    {
        columns.append(ColumnSchema{QString::fromLatin1(name).toUpper(), type, width, decimals});
        return *this;
    }
};

// Fills in name and columns only. Whatever else a table needs, such as a period or the encrypted
// mark, is set on the result before it joins the list.
TableSchema table(const char *fileName, const Layout &layout)
{
    TableSchema t;
    t.fileName = QString::fromLatin1(fileName);
    t.columns = layout.columns;
    return t;
}

// The pattern is a label that is never compared with a real file name; fileNameForPeriod makes
// real names from the kind's prefix and the period text.
TableSchema periodTable(PeriodKind kind, const char *pattern, const Layout &layout)
{
    TableSchema t = table(pattern, layout);
    t.period = kind;
    return t;
}

// Columns of the two call logs; the newer one adds the memo after CIDDATA.
Layout callLog(bool withMemo)
{
    Layout l;
    l.c("CIDDATE", 10).c("CIDTIME", 5).c("CIDTELE", 20).c("CIDSERI", 10).c("CIDNAME", 45)
        .c("CIDADDR", 91).c("CIDMODE", 1).c("CIDLINE", 20).c("CIDDATA", 20);
    // The memo sits inside the record and not at its end, so later columns move: CIDBUFF has index
    // 9 without it and 10 with it. Code that serves both logs has to go by column name.
    if (withMemo)
        l.memo("CIDMEMO");
    l.c("CIDBUFF", 1).c("CIDSTAT", 1).c("CIDSNUM", 30);
    return l;
}

// Each layout stands on its own: the same column name can have another width in another table.
// DQM01 is 30 wide in DQC and 22 in DQM, and DQB01 is 10 wide in DQBANK but 2 in the CoinMonth
// table, so take a width from the schema of the table at hand.
QList<TableSchema> buildSchemas()
{
    QList<TableSchema> all;

    all << table("DQBACK.DBF", Layout()
        .c("DQBACK01", 10).c("DQBACK02", 5).c("DQBACK03", 30).c("DQBACK04", 50).c("DQBACK05", 8)
        .n("DQBACK11", 9));

    all << table("DQBANK.DBF", Layout()
        .c("DQB01", 10).c("DQB02", 12).c("DQB03", 20).c("DQB04", 26).c("DQB05", 26).memo("DQB09")
        .n("DQB11", 11).n("DQB12", 11).n("DQB13", 11));

    // The columns follow the file and not their numbers: DQM05 comes first and DQM01 second.
    // Sorting the list for looks would change every index and the record layout.
    all << table("DQC.DBF", Layout()
        .c("DQM05", 10).c("DQM01", 30).c("DQM04", 10).c("DQM07", 10).c("DQC06", 2).c("DQC08", 18)
        .c("DQM13", 14).c("DQC18", 18).c("DQM12", 14).c("DQC19", 10).c("DQM18", 34).c("DQM40", 34)
        .c("DQC09", 10).c("DQC12", 18).c("DQC13", 18).c("DQC20", 40).c("DQC14", 40).c("DQC15", 40)
        .c("DQC41", 30).c("DQC43", 30).c("DQC42", 30).c("DQC44", 30)
        .c("DQM21", 7).c("DQM22", 40).c("DQM23", 50).c("DQM27", 14).c("DQM29", 14).c("DQM28", 14)
        .c("DQM80", 1).c("DQM81", 7).c("DQM82", 40).c("DQM83", 50)
        .c("DQM31", 7).c("DQM32", 40).c("DQM33", 50).c("DQM34", 14).c("DQM36", 14).c("DQM35", 14)
        .c("DQM90", 1).c("DQM91", 7).c("DQM92", 40).c("DQM93", 40)
        .c("DQM39", 1).c("DQM17", 7).c("DQM49", 1)
        .c("DQM64", 100).c("DQM65", 170).c("DQM66", 100).c("DQM99", 4)
        .c("DQM24", 1).c("DQM25", 1).c("DQM26", 1).c("DQC16", 30).c("DQC17", 20)
        .c("DQM51", 10).c("DQM52", 10).n("DQM53", 10).c("DQM54", 1).n("DQM55", 2).n("DQM56", 2)
        .c("DQC11", 18).memo("DQC88"));

    all << table("DQCARD.DBF", Layout()
        .c("DQB01", 10).c("DQB02", 7).c("DQB03", 14).c("DQB04", 26).c("DQB05", 26).memo("DQB09")
        .n("DQB11", 11).n("DQB12", 11).n("DQB13", 11).n("DQB14", 11));

    all << table("DQCCM.DBF", Layout()
        .c("DQCCM01", 10).c("DQCCM11", 18).c("DQCCM12", 18).c("DQCCM13", 23).c("DQCCM14", 23)
        .c("DQCCM15", 10).c("DQCCM16", 10).c("DQCCM17", 10).c("DQCCM18", 1).c("DQCCM21", 10)
        .n("DQCCM22", 10).c("DQCCM23", 10).c("DQCCM24", 10).c("DQCCM25", 10).n("DQCCM26", 10)
        .c("DQCCM27", 10).n("DQCCM28", 10).memo("DQCCM88"));

    all << table("DQCID.DBF", callLog(false));
    all << table("DQCIDT.DBF", callLog(true));

    all << table("DQCMEM.DBF", Layout()
        .c("DQCMEM01", 10).c("DQCMEM02", 14).c("DQCMEM03", 14).c("DQCMEM04", 10).c("DQCMEM05", 4)
        .c("DQCMEM06", 10));

    // The automatic-transfer tables below belong to another application sharing the data
    // folder; only the columns their index keys name are known.
    all << table("DQCMS.DBF", Layout()
        .c("DQCMS01", 10).c("DQCMS02", 10).c("DQCMS21", 10).c("DQCMS51", 10).c("DQCMS91", 10));
    all << table("DQCMSH.DBF", Layout().c("DQCMSH01", 10));
    all << table("DQCMSB.DBF", Layout().c("DQCMSB01", 10));
    all << table("DQCMSP.DBF", Layout()
        .c("DQCMSP01", 10).c("DQCMSP02", 10).c("DQCMSP03", 10).c("DQCMSP04", 10).c("DQCMSP07", 10)
        .c("DQCMSP08", 10).c("DQCMSP51", 10));
    all << table("DQCMSD.DBF", Layout().c("DQCMSD01", 10).c("DQCMSD02", 10).c("DQCMSD10", 10));
    all << table("DQCMSBK.DBF", Layout().c("CMSBK01", 10));

    // The first column is written out because it is 11 wide while the numbered rest is 20. DQCOMT,
    // next, has no column 01 and starts at DQCOMT02.
    all << table("DQCOM.DBF", Layout().c("DQCOM01", 11).cRange("DQCOM", 2, 21, 20));
    all << table("DQCOMT.DBF", Layout().cRange("DQCOMT", 2, 13, 20));

    all << table("DQD.DBF", Layout()
        .c("DQD01", 14).c("DQD02", 20).c("DQD03", 20).c("DQD04", 20).c("DQD05", 20).c("DQD06", 10)
        .c("DQD07", 10));

    {
        Layout doc;
        doc.c("DQDOC01", 11).n("DQDOC02", 2);
        // Each slot adds a pair named by slot digit and part digit: slot 1 gives DQDOC11 and
        // DQDOC12, slot 9 gives DQDOC91 and DQDOC92. Counting starts at 1 because slot 0 would
        // repeat DQDOC01 and DQDOC02 above. With those two the table has 2 + 18 = 20 columns.
        for (int slot = 1; slot <= 9; ++slot) {
            const QString slotPrefix = QStringLiteral("DQDOC") + QString::number(slot);
            doc.c(qPrintable(slotPrefix + QLatin1Char('1')), 20); // description
            doc.c(qPrintable(slotPrefix + QLatin1Char('2')), 80); // file name
        }
        all << table("DQDOC.DBF", doc);
    }

    all << table("DQECASH.DBF", Layout()
        .c("DQEC01", 10).c("DQEC02", 7).c("DQEC03", 4).c("DQEC04", 20).c("DQEC05", 9)
        .n("DQEC06", 10).n("DQEC07", 10).n("DQEC08", 10).n("DQEC09", 10).c("DQEC10", 8)
        .c("DQEC11", 9).c("DQEC12", 10).c("DQEC13", 20).c("DQEC14", 10).c("DQEC15", 30)
        .c("DQEC16", 1).c("DQEC17", 20).c("DQEC18", 10).c("DQEC21", 10).c("DQEC22", 9)
        .c("DQEC23", 20).c("DQEC24", 14).c("DQEC65", 70).c("DQEC99", 4));

    all << table("DQEVENT.DBF", Layout()
        .c("DQEVENT01", 10).c("DQEVENT02", 5).c("DQEVENT03", 3).c("DQEVENT04", 4)
        .c("DQEVENT05", 10).c("DQEVENT06", 10).c("DQEVENT07", 14));

    all << table("DQFAM.DBF", Layout()
        .c("DQFAM01", 11).c("DQFAM02", 1).c("DQFAM03", 4).c("DQFAM04", 10).c("DQFAM05", 2)
        .c("DQFAM06", 14).c("DQFAM07", 10));

    all << table("DQFRONT.DBF", Layout()
        .c("DQFRONT01", 10).c("DQFRONT02", 5).c("DQFRONT03", 10).c("DQFRONT04", 30)
        .c("DQFRONT05", 14).c("DQFRONT06", 40).c("DQFRONT07", 10).c("DQFRONT08", 5)
        .c("DQFRONT09", 10).c("DQFRONT10", 10).c("DQFRONT11", 40).c("DQFRONT12", 14)
        .c("DQFRONT13", 40).c("DQFRONT14", 40).c("DQFRONT15", 40).c("DQFRONT16", 40)
        .c("DQFRONT65", 99).c("DQFRONT77", 4).memo("DQFRONT88").c("DQFRONT99", 4));

    all << table("DQG.DBF", Layout()
        .c("DQG01", 20).c("DQG02", 20).c("DQG03", 20).c("DQG04", 20).c("DQG05", 10).c("DQG06", 20)
        .c("DQG07", 20));

    all << table("DQGJ.DBF", Layout()
        .c("DQGJ01", 10).c("DQGJ02", 10).c("DQGJ03", 4).c("DQGJ04", 24).c("DQGJ05", 10)
        .c("DQGJ06", 8).n("DQGJ07", 12).n("DQGJ09", 3).n("DQGJ10", 11).n("DQGJ11", 12)
        .c("DQGJ12", 4).memo("DQGJ88"));

    all << table("DQGJS.DBF", Layout()
        .c("DQGJS01", 10).c("DQGJS02", 22).c("DQGJS03", 22).n("DQGJS04", 8).n("DQGJS05", 8)
        .n("DQGJS06", 12).c("DQGJS07", 1));

    all << table("DQL.DBF", Layout()
        .c("DQL01", 12).c("DQL02", 10).c("DQL03", 10).c("DQL04", 4).n("DQL05", 11).n("DQL06", 11));

    all << table("DQLENT.DBF", Layout()
        .c("DQB01", 10).c("DQB02", 7).c("DQB03", 18).memo("DQB09").n("DQB11", 11).n("DQB12", 11));

    all << table("DQLST.DBF", Layout()
        .c("DQLST01", 11).c("DQLST02", 10).c("DQLST03", 52).n("DQLST04", 14).n("DQLST05", 14)
        .n("DQLST06", 14).n("DQLST07", 14).c("DQLST08", 5).c("DQLST09", 52).n("DQLST10", 10)
        .n("DQLST11", 7).n("DQLST12", 9).c("DQLST13", 1).memo("DQLST88"));

    // The last three columns are DQM98, DQM99 and then the memo DQM88, so the memo's number says
    // nothing about its place.
    all << table("DQM.DBF", Layout()
        .c("DQM00", 16).c("DQM01", 22).c("DQM02", 22).c("DQM03", 2).c("DQM04", 10).c("DQM05", 10)
        .c("DQM06", 2).c("DQM07", 10).c("DQM08", 14).c("DQM09", 14).c("DQM10", 30).c("DQM11", 20)
        .c("DQM12", 14).c("DQM13", 14).c("DQM14", 4).c("DQM15", 30).c("DQM16", 20).c("DQM17", 7)
        .c("DQM18", 34).c("DQM19", 20).c("DQM20", 20).c("DQM21", 7).c("DQM22", 40).c("DQM23", 50)
        .c("DQM24", 30).c("DQM25", 14).c("DQM26", 14).c("DQM27", 14).c("DQM28", 14).c("DQM29", 14)
        .c("DQM31", 7).c("DQM32", 40).c("DQM33", 50).c("DQM34", 14).c("DQM35", 14).c("DQM36", 14)
        .c("DQM39", 1).c("DQM40", 34).c("DQM41", 30).c("DQM42", 20).c("DQM43", 30).c("DQM44", 20)
        .c("DQM49", 1).c("DQM51", 10).c("DQM52", 10).n("DQM53", 10).c("DQM54", 1).n("DQM55", 2)
        .n("DQM56", 2).n("DQM57", 10).c("DQM58", 30).c("DQM59", 14).c("DQM60", 30).c("DQM61", 14)
        .c("DQM62", 10).c("DQM63", 20).c("DQM65", 160).c("DQM66", 100).c("DQM67", 200)
        .c("DQM71", 46).c("DQM72", 46).c("DQM73", 46).c("DQM74", 46).c("DQM75", 46)
        .c("DQM80", 1).c("DQM81", 7).c("DQM82", 40).c("DQM83", 50)
        .c("DQM90", 1).c("DQM91", 7).c("DQM92", 40).c("DQM93", 50)
        .c("DQM98", 1).c("DQM99", 4).memo("DQM88"));

    all << table("DQMAIL.DBF", Layout().c("MAILGRP", 20).c("MAILMSG", 50).memo("MAILMEM"));

    all << table("DQMODEL.DBF", Layout()
        .c("DQMODEL01", 22).c("DQMODEL02", 22).c("DQMODEL03", 10).c("DQMODEL04", 44)
        .c("DQMODEL05", 22).c("DQMODEL06", 22).c("DQMODEL07", 10).c("DQMODEL08", 40)
        .c("DQMODEL09", 22).c("DQMODEL66", 170));

    all << table("DQMS.DBF", Layout()
        .c("DQMS00", 10).c("DQMS01", 11).c("DQMS02", 10).c("DQMS02M", 5).c("DQMS03", 2)
        .c("DQMS04", 20).c("DQMS05", 1).c("DQMS06", 30).c("DQMS07", 1).c("DQMS08", 16)
        .c("DQDM01", 30).c("DQDM02", 2).c("DQDM03", 16).c("DQDM04", 3).c("DQDM05", 10)
        .c("DQDM06", 10).c("DQDM07", 2).c("DQDM08", 14).c("DQDM09", 14).c("DQDM10", 10)
        .c("DQDM11", 14).c("DQDM12", 10).c("DQDM13", 1).c("DQDM21", 7).c("DQDM22", 40)
        .c("DQDM23", 50).c("DQDM24", 30).c("DQDM25", 14).c("DQDM26", 14).c("DQDM31", 7)
        .c("DQDM32", 40).c("DQDM33", 50).c("DQDM39", 1).c("DQDM49", 1).c("DQDM99", 4));

    {
        TableSchema users = table("DQPASS21.DBF", Layout()
            .c("USERNAME", 10).c("USERID", 14).c("USERPASS", 14).c("USERADD", 4).c("USERREP", 4)
            .c("USERDEL", 4).c("USERPRT", 4).c("USERCOS", 4).c("USERCMS", 4).c("USERSUP", 4)
            .c("USERENA", 4));
        // Set on the local object before it is appended, because the list takes a copy.
        users.encrypted = true;
        all << users;
    }

    // The numbering has a gap: DQRASA37 to DQRASA39 do not exist, hence two ranges. That makes 1 +
    // 36 + 7 = 44 columns.
    all << table("DQRASA.DBF", Layout()
        .c("DQRASA00", 11).cRange("DQRASA", 1, 36, 20).cRange("DQRASA", 40, 46, 20));

    all << table("DQREL.DBF", Layout()
        .c("DQREL01", 11).c("DQREL02", 10).c("DQREL03", 22).c("DQREL04", 22).c("DQREL05", 14)
        .c("DQREL06", 14).c("DQREL07", 14).c("DQREL12", 14).c("DQREL22", 40).c("DQREL23", 40)
        .c("DQREL24", 30).c("DQREL25", 14).c("DQREL26", 14).c("DQREL27", 14).c("DQREL29", 14)
        .c("DQREL32", 40).c("DQREL33", 40).c("DQREL34", 14).c("DQREL36", 14));

    all << table("DQSMS.DBF", Layout().c("SMSGRP", 20).c("SMSMSG", 84).memo("SMSMEM"));

    all << table("DQSONG.DBF", Layout().c("DQSONG01", 10).c("DQSONG11", 10).c("DQSONG41", 10));

    all << table("DQSYME.DBF", Layout()
        .c("SYME01", 16).c("SYME02", 10).c("SYME03", 22).c("SYME04", 22).c("SYME05", 14)
        .c("SYME06", 14).c("SYME09", 10).c("SYME10", 5).c("SYME12", 1).c("SYME16", 254));

    // All HEAD columns come before the first DATA column. After the 14 single columns HEAD01 has
    // index 14 and DATA01 index 34, so a pair with the same number lies 20 columns apart.
    all << table("DQSYNC.DBF", Layout()
        .c("SYNC01", 16).c("SYNC02", 10).c("SYNC03", 22).c("SYNC04", 22).c("SYNC05", 14)
        .c("SYNC06", 14).c("SYNC07", 40).c("SYNC08", 50).c("SYNC09", 10).c("SYNC10", 5)
        .c("SYNC11", 1).c("SYNC12", 1).c("SYNC13", 20).c("SYNC14", 1)
        .cRange("HEAD", 1, 20, 10).cRange("DATA", 1, 20, 50));

    all << table("DQTAX.DBF", Layout()
        .c("DQTAX01", 10).c("DQTAX02", 10).c("DQTAX03", 10).c("DQTAX04", 12).c("DQTAX05", 26)
        .c("DQTAX06", 16).c("DQTAX07", 40).c("DQTAX08", 40).c("DQTAX09", 32).c("DQTAX10", 32)
        .n("DQTAX13", 11).n("DQTAX14", 11).n("DQTAX15", 11).n("DQTAX16", 11).n("DQTAX17", 11)
        .n("DQTAX18", 11).c("DQTAX19", 42).c("DQTAX20", 42).c("DQTAX21", 4).c("DQTAX22", 1)
        .c("DQTAX23", 4).c("DQTAX24", 30).c("DQTAX25", 20).c("DQTAX26", 40).c("DQTAX27", 30)
        .c("DQTAX28", 24).c("DQTAX29", 8).c("DQTAX34", 12).c("DQTAX65", 48).c("DQTAX99", 4));

    all << table("DQTAXB.DBF", Layout()
        .c("DQTAXB01", 10).c("DQTAXB02", 1).c("DQTAXB03", 10).c("DQTAXB04", 20).c("DQTAXB05", 12)
        .n("DQTAXB06", 11).n("DQTAXB07", 11).n("DQTAXB08", 11).c("DQTAXB09", 1).n("DQTAXB10", 11)
        .c("DQTAXB11", 6));

    all << table("DQTRANS.DBF", Layout()
        .c("DQTR02", 10).c("DQTR04", 10).c("DQTR06", 10).c("DQTR07", 10).c("DQTR10", 10)
        .c("DQTR11", 10).c("DQTR12", 10));

    // One pick list per column; the table also carries other applications' lists, which the
    // system neither reads nor writes.
    all << table("DQWITH.DBF", Layout()
        .c("DQM04", 10).c("DQM09", 16).c("DQM26", 14).c("DQM62", 10).c("DQMS04", 20).c("IP032", 6)
        .c("DQLST03", 52).c("YQM03", 44).c("YQM04", 22).c("YQM08", 22).c("DQFRONT06", 40)
        .c("DQFRONT09", 10).c("DQFRONT11", 40).c("DQFRONT13", 40).c("DQFRONT14", 40)
        .c("DQFRONT15", 40).c("DQFRONT16", 40).c("DQCCM21", 10).c("DQB0211", 12).c("DQB0212", 4)
        .c("DQB022", 12));

    all << table("POSTCODE.DBF", Layout()
        .c("ZIPCODE", 7).c("SIDO", 4).c("GUGUN", 17).c("DONG", 52).c("BUNJI", 17).c("DDD", 3)
        .c("ETC", 70));

    all << table("YQDOC.DBF", Layout()
        .c("YQDOC01", 10).c("YQDOC02", 10).c("YQDOC03", 32).c("YQDOC04", 16).c("YQDOC05", 50)
        .c("YQDOC06", 50).c("YQDOC07", 32).c("YQDOC09", 32).c("YQDOC12", 12).c("YQDOC24", 30)
        .c("YQDOC25", 20).c("YQDOC26", 40).c("YQDOC31", 4).c("YQDOC32", 20).c("YQDOC34", 12)
        .c("YQDOC35", 1).c("YQDOC65", 54).memo("YQDOC88"));

    all << table("YQDOCLST.DBF", Layout()
        .c("LST01", 10).c("LST02", 10).c("LST10", 4).c("LST11", 2).c("LST12", 2).c("LST13", 20)
        .c("LST14", 12).n("LST15", 11).n("LST16", 11).n("LST17", 11).n("LST18", 4).n("LST19", 11)
        .c("LST20", 1));

    all << table("ZIPCODE.DBF", Layout()
        .c("ZIPCODE", 7).c("SIDO", 14).c("GUGUN", 18).c("DONG", 8).c("DCODE", 12).c("DNAME", 22)
        .c("DR", 40).c("BNAME", 12).c("DDD", 3).c("ETC", 70));

    // One schema for the files of all regions; findTableSchema maps each real name to this literal
    // one. ZIPCODE is 6 wide here but 7 in POSTCODE and ZIPCODE.
    all << table("ZIP<xx>.DBF", Layout()
        .c("SIDO", 20).c("GUGUN", 20).c("DONG", 20).c("RI", 20).c("SAN", 1).c("GBON", 4)
        .c("GBU", 4).c("DNAME", 40).c("SUB", 1).c("KBON", 5).c("KBU", 5).c("KNAME", 60)
        .c("ZIPCODE", 6).c("ETC", 80));

    // Per-period tables. The cash-book month and the year planner are created by the program
    // with exactly these columns.
    all << periodTable(PeriodKind::CoinMonth, "DB<yyyymm>.DBF", Layout()
        .c("DQB01", 2).c("DQB02", 12).c("DQB03", 26).c("DQB04", 26).c("DQB05", 3).memo("DQB09")
        .n("DQB11", 9).n("DQB12", 9).n("DQB13", 9).n("DQB14", 8));

    // The H block is followed by the T block, not interleaved with it: H01 has index 5 and T01
    // index 35, so matching numbers are 30 columns apart.
    all << periodTable(PeriodKind::TimeYear, "DQ<yyyy>.DBF", Layout()
        .c("DATE", 10).c("LUNAR", 10).c("DQM99", 4).c("STR1", 46).memo("MEMO1")
        .cRange("H", 1, 30, 5).cRange("T", 1, 30, 40));

    all << periodTable(PeriodKind::BillMonth, "M<yyyymm>.DBF", Layout()
        .c("BCMS01", 10).c("BCMS02", 10).c("BCMS06", 10).c("BCMS21", 10).c("BCMS23", 10)
        .c("BCMS32", 10).c("BCMS51", 10));
    all << periodTable(PeriodKind::DocPay, "p<yyyymmdd>.DBF", Layout()
        .c("DPAY01", 10).c("DPAY02", 10).c("DPAY04", 10).c("DPAY07", 10).c("DPAY08", 10));
    all << periodTable(PeriodKind::DocMem, "m<yyyymmdd>.DBF", Layout()
        .c("DMEM01", 10).c("DMEM02", 10));
    all << periodTable(PeriodKind::DocAut, "a<period>.DBF", Layout()
        .c("DAUT01", 10).c("DAUT02", 10));

    return all;
}

// Accepts just ASCII 0 to 9, where QChar::isDigit would also take digits of other scripts. Empty
// text is not a number here.
bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// Number of period digits a kind's file names carry; 0 = any non-empty text.
int periodDigits(PeriodKind kind)
{
    // There is no default branch, so a compiler that checks enum switches can point at a newly
    // added kind. The return after the switch covers values outside the enum.
    switch (kind) {
    case PeriodKind::CoinMonth:
    case PeriodKind::BillMonth:
        return 6;
    case PeriodKind::TimeYear:
        return 4;
    case PeriodKind::DocPay:
    case PeriodKind::DocMem:
        return 8;
    case PeriodKind::DocAut:
    case PeriodKind::None:
        return 0;
    }
    return 0;
}

// The kinds findTableSchema tries against a folder name; a new kind must be added here or its
// files are not found. None has to stay out: its folder is an empty string, which would match the
// empty folder part of a path such as \DQM.DBF and turn a known table into nullptr.
const PeriodKind kPeriodKinds[] = {PeriodKind::CoinMonth, PeriodKind::TimeYear, PeriodKind::BillMonth,
                                   PeriodKind::DocPay, PeriodKind::DocMem, PeriodKind::DocAut};

} // namespace

// These names are used in both directions, to build paths in relativePathForPeriod and to
// recognise them in findTableSchema, so a change affects both.
QString periodFolder(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::CoinMonth: return QStringLiteral("COIN");
    case PeriodKind::TimeYear: return QStringLiteral("TIME");
    case PeriodKind::BillMonth: return QStringLiteral("BILL");
    case PeriodKind::DocPay: return QStringLiteral("DOCPAY");
    case PeriodKind::DocMem: return QStringLiteral("DOCMEM");
    case PeriodKind::DocAut: return QStringLiteral("DOCAUT");
    case PeriodKind::None: break;
    }
    return QString();
}

// Prefixes alone do not identify a kind: BillMonth has M and DocMem has m, and names are compared
// without regard to case. The folder tells them apart. DQ likewise begins many ordinary table
// names.
QString periodPrefix(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::CoinMonth: return QStringLiteral("DB");
    case PeriodKind::TimeYear: return QStringLiteral("DQ");
    case PeriodKind::BillMonth: return QStringLiteral("M");
    case PeriodKind::DocPay: return QStringLiteral("p");
    case PeriodKind::DocMem: return QStringLiteral("m");
    case PeriodKind::DocAut: return QStringLiteral("a");
    case PeriodKind::None: break;
    }
    return QString();
}

bool TableSchema::hasMemo() const
{
    for (const ColumnSchema &c : columns)
        if (c.type == ColumnType::Memo)
            return true;
    return false;
}

int TableSchema::recordLength() const
{
    // Starts at 1 for the deletion mark that precedes the columns in each DBF record. DQBACK gives
    // 1 + 10 + 5 + 30 + 50 + 8 + 9 = 113.
    int length = 1;
    for (const ColumnSchema &c : columns)
        length += c.width;
    return length;
}

// Counts from 0, unlike the tag positions of the openers, and gives -1 for an unknown name. Case
// is ignored, but blanks around the name are not trimmed.
int TableSchema::columnIndex(QStringView name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (QStringView(columns[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const ColumnSchema *TableSchema::column(QStringView name) const
{
    const int i = columnIndex(name);
    // The pointer leads into this schema's own list and lasts as long as that list is unchanged,
    // which holds for schemas from allTableSchemas().
    return i < 0 ? nullptr : &columns[i];
}

QString TableSchema::baseName() const
{
    return fileName.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive) ? fileName.left(fileName.size() - 4)
                                                                          : fileName;
}

// For CoinMonth, "202403" becomes DB202403.DBF. The text is used as given, without a check of
// length or digits; periodOfFileName is the place where these are tested. A table without periods
// gives an empty string.
QString TableSchema::fileNameForPeriod(const QString &periodText) const
{
    if (period == PeriodKind::None)
        return QString();
    return periodPrefix(period) + periodText + QStringLiteral(".DBF");
}

QString TableSchema::relativePathForPeriod(const QString &periodText) const
{
    if (period == PeriodKind::None)
        return QString();
    // Gives COIN\DB202403.DBF for CoinMonth and "202403", a form findTableSchema accepts and
    // resolves to this same kind.
    return periodFolder(period) + QLatin1Char('\\') + fileNameForPeriod(periodText);
}

const QList<TableSchema> &allTableSchemas()
{
    // Built once and const from then on. Callers keep pointers to the elements, and
    // findOpenerForTable compares them by address, so there must be just this one list.
    static const QList<TableSchema> schemas = buildSchemas();
    return schemas;
}

const QStringList &zipRegionCodes()
{
    // Each code is two letters long, which the fixed positions in findTableSchema rely on; a
    // longer code would never match there.
    static const QStringList codes = {"SW", "BS", "DG", "IC", "KJ", "DJ", "US", "GG",
                                      "KW", "CB", "CN", "JB", "JN", "KB", "KN", "JJ"};
    return codes;
}

const TableSchema *findPeriodTableSchema(PeriodKind kind)
{
    // Without this test, None would match the first ordinary table in the list.
    if (kind == PeriodKind::None)
        return nullptr;
    for (const TableSchema &t : allTableSchemas())
        if (t.period == kind)
            return &t;
    return nullptr;
}

// Returns the period text of a name that fits the kind, and an empty string for one that does not,
// so callers use isEmpty() as the test. The name must come without its folder.
QString periodOfFileName(PeriodKind kind, QStringView fileName)
{
    if (kind == PeriodKind::None)
        return QString();
    const QString prefix = periodPrefix(kind);
    const QStringView name = fileName.trimmed();
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || !name.endsWith(u".DBF", Qt::CaseInsensitive))
        return QString();
    // For DB202403.DBF the length is 12 - 2 - 4 = 6, which leaves 202403. The length cannot go
    // negative: no prefix contains a dot, so prefix and extension never overlap.
    const QStringView period = name.mid(prefix.size(), name.size() - prefix.size() - 4);
    const int digits = periodDigits(kind);
    // DocAut has no fixed length, so any text without a dot is taken. For the other kinds the
    // count must be exact: DB2024.DBF fails because CoinMonth wants six digits. The digits are not
    // read as a date.
    if (digits == 0)
        return period.isEmpty() || period.contains(u'.') ? QString() : period.toString();
    return period.size() == digits && isDigits(period) ? period.toString() : QString();
}

// Tries three routes in turn: a period folder in front of the name, an exact table name, and the
// regional ZIP pattern. nullptr means that none of them fits.
const TableSchema *findTableSchema(QStringView fileName)
{
    const QStringView trimmed = fileName.trimmed();
    qsizetype cut = -1;
    // Searches from the end for the last separator of either kind; what follows it is the bare
    // file name. If cut stays -1, there is no folder part.
    for (qsizetype i = trimmed.size() - 1; i >= 0; --i)
        if (trimmed[i] == u'\\' || trimmed[i] == u'/') {
            cut = i;
            break;
        }

    if (cut >= 0) {
        // "<folder>\<name>": the last folder component decides the period kind.
        const QStringView name = trimmed.mid(cut + 1);
        QStringView folder = trimmed.left(cut);
        // Doubled separators leave one at the end of the folder part. For
        // C:\DATA\COIN\\DB202403.DBF it is dropped here, and the walk back below then isolates
        // COIN.
        while (!folder.isEmpty() && (folder.back() == u'\\' || folder.back() == u'/'))
            folder.chop(1);
        qsizetype folderStart = folder.size();
        while (folderStart > 0 && folder[folderStart - 1] != u'\\' && folder[folderStart - 1] != u'/')
            --folderStart;
        folder = folder.mid(folderStart);
        // A period folder settles the answer: COIN\DQM.DBF gives nullptr and does not fall back to
        // the ordinary table DQM.
        for (PeriodKind kind : kPeriodKinds)
            if (folder.compare(periodFolder(kind), Qt::CaseInsensitive) == 0)
                return periodOfFileName(kind, name).isEmpty() ? nullptr : findPeriodTableSchema(kind);
        // Any other folder is ignored. The name no longer contains a separator, so this call goes
        // straight to the comparison below.
        return findTableSchema(name);
    }

    // Period schemas are passed over because their file names are patterns. A bare DB202403.DBF
    // therefore finds nothing; it needs COIN in front.
    for (const TableSchema &t : allTableSchemas())
        if (t.period == PeriodKind::None && QStringView(t.fileName).compare(trimmed, Qt::CaseInsensitive) == 0)
            return &t;

    // Nine characters are ZIP, a two-letter code and .DBF, so ZIPSW.DBF yields SW, a listed
    // region. The inner call is matched by the loop above, since the literal pattern is itself a
    // schema name, and goes no deeper.
    if (trimmed.size() == 9 && trimmed.startsWith(u"ZIP", Qt::CaseInsensitive)
        && trimmed.endsWith(u".DBF", Qt::CaseInsensitive)
        && zipRegionCodes().contains(trimmed.mid(3, 2).toString(), Qt::CaseInsensitive))
        return findTableSchema(u"ZIP<xx>.DBF");
    return nullptr;
}

} // namespace dq
