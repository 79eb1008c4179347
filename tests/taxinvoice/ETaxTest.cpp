// The electronic tax-invoice record and its sending, against a stand-in of the service.
#include "ETaxStandIn.h"
#include "IniFile.h"
#include "TTaxBaro.h"
#include "TaxFixture.h"
#include "TaxTables.h"
#include "xModule.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

namespace {

// Loads from a path that does not exist, so no installed DQTYPE.INI can influence a test, then
// lays the given pairs over the result. A test names just the settings it is about.
TSGSet sendSettings(std::initializer_list<std::pair<const char *, const char *>> values = {})
{
    TSGSet s = TaxSettings::load(QStringLiteral("/nonexistent/DQTYPE.INI"));
    for (const auto &[k, v] : values)
        s.setValue(QString::fromLatin1(k), QString::fromLatin1(v));
    return s;
}

} // namespace

class ETaxFixture : public TaxTablesFixture {
protected:
    // The order counts: the port is known only after start(), so the address is written after it,
    // and TIServiceSettings::load() reads the file last. A failed assertion here keeps the test
    // body from running.
    void SetUp() override
    {
        TaxTablesFixture::SetUp();
        ASSERT_TRUE(standIn.start());
        dq::IniFile(folder + "/LOG/DQETAXSV.INI").writeString("SERVICE", "URL", standIn.base());
        dq::IniFile(folder + "/LOG/DQETAX.INI").writeString("ETAX", "NO", "123-45-67890");
        context.dataFolder = folder;
        context.settings = sendSettings();
        context.service = TIServiceSettings::load(folder);
    }
    // Stores a document with three items in the given state and kind. The mark is written
    // afterwards under a record lock, which relies on header still standing on the record that
    // store() wrote. An empty mark leaves DQTAX99 as store() left it.
    void storeDoc(const QString &number, const QString &state, const QString &mark = QString(),
                  const QString &kind = QStringLiteral("청구"))
    {
        TaxDocument d = doc(number, {"사과", "배", "감"});
        d.text.insert("DQTAX29", state);
        d.text.insert("DQTAX21", kind);
        store(d);
        if (!mark.isEmpty()) {
            ASSERT_TRUE(header.lockRecord());
            header.setField("DQTAX99", mark);
            ASSERT_TRUE(header.unlockRecord());
        }
    }
    // Drops any condition first, since a filtered table could hide the row, then seeks the padded
    // number. It leaves header on that document, which one test below uses on purpose. The check
    // is EXPECT_TRUE because the fatal ASSERT form cannot be used in a function that returns a
    // value.
    QString column(const QString &number, const char *col)
    {
        header.clearQuery();
        header.setOrder(TaxTables::OrderNumber);
        EXPECT_TRUE(header.seekExact(TaxTables::padNumber(number)));
        return header.field(QString::fromLatin1(col)).trimmed();
    }
    // Sends what the condition for this mark selects and returns the counts. The condition is
    // removed afterwards so that later lookups see the whole table again.
    TaxBaroSend::Counts send(const QString &mark = "1234", int selectCount = 1)
    {
        header.setCondition(TaxBaroSend::sendCondition(mark, selectCount, QString(), 0));
        const TaxBaroSend::Counts c = TaxBaroSend::sendAll(context, header, lines);
        header.clearQuery();
        return c;
    }

    taxtest::ETaxStandIn standIn;
    // Filled in SetUp() from the files as they were then; a test that changes the service INI has
    // to load the service settings again to see the change.
    TaxBaroSend::Context context;
};

TEST_F(ETaxFixture, RequestsCarryNamespaceActionAndPartnerKeyFirst)
{
    auto svc = GetTaxInvoiceService(context.service, "1234567890");
    const TIResult<qint64> balance = svc->GetBalanceCostAmount();
    ASSERT_TRUE(balance.ok) << balance.error.toStdString();
    EXPECT_EQ(balance.value, 10000);
    EXPECT_EQ(svc->GetChargeUnitCost(1).value, 100);
    EXPECT_EQ(svc->GetChargeUnitCost(11).value, 20);
    EXPECT_EQ(svc->GetCertificateExpireDate().value, "-31100");
    const QJsonObject log = standIn.log();
    // The balance query was the first POST to this new server, so it is entry 0. Reading the log
    // is a GET and adds no entry.
    const QJsonObject first = log["log"].toArray().at(0).toObject();
    EXPECT_EQ(first["op"].toString(), "GetBalanceCostAmount");
    EXPECT_EQ(first["ns"].toString(), standIn.base());
    EXPECT_EQ(first["action"].toString(), standIn.base() + "GetBalanceCostAmount");
    EXPECT_EQ(first["first"].toString(), "CERTKEY");
    EXPECT_EQ(first["certkey"].toString(), TIServiceSettings::kDefaultCertKey);
    EXPECT_TRUE(first["ctype"].toString().contains("utf-8"));

    // The key is a setting; the built-in one is only its default.
    dq::IniFile(folder + "/LOG/DQETAXSV.INI").writeString("SERVICE", "CERTKEY", "OWN-KEY");
    // Settings are loaded afresh for this second service object, because context.service still
    // holds the key read in SetUp().
    auto own = GetTaxInvoiceService(TIServiceSettings::load(folder), "1234567890");
    own->GetBalanceCostAmount();
    EXPECT_EQ(standIn.log()["log"].toArray().last().toObject()["certkey"].toString(), "OWN-KEY");

    // A fault and a dropped connection come back as errors.
    standIn.get("/drop?op=GetBalanceCostAmount");
    const TIResult<qint64> dropped = svc->GetBalanceCostAmount();
    EXPECT_FALSE(dropped.ok);
    EXPECT_FALSE(dropped.error.isEmpty());
    const dq::SoapResult fault = dq::SoapClient::parseReply(
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
        "<faultcode>soap:Server</faultcode><faultstring>boom</faultstring></soap:Fault></soap:Body></soap:Envelope>",
        "X");
    EXPECT_EQ(fault.kind, dq::SoapResult::Fault);
    EXPECT_EQ(fault.error, "boom");
}

TEST_F(ETaxFixture, SendsMarkedDocumentsPollsAndCancels)
{
    storeDoc("1", "연동예정", "1234");
    storeDoc("2", "연동예정");            // not marked
    storeDoc("3", "연동예정", "1234", "제외"); // a statement only: never sent
    // Documents 2 and 3 are left out of the counts altogether: they are neither completed nor
    // failed, and their state stays as stored.
    const TaxBaroSend::Counts c = send();
    EXPECT_EQ(c.text(), "전송결과: 완료(1), 실패(0)");
    EXPECT_EQ(column("1", "DQTAX29"), "연동완료");
    // DQTAX28 holds the key under which the service knows the invoice; polling and cancelling use
    // it later.
    const QString key = column("1", "DQTAX28");
    EXPECT_EQ(key.size(), 17);
    EXPECT_TRUE(key.startsWith("zv"));
    EXPECT_EQ(column("1", "DQTAX27"), xDateToText(QDate::currentDate()));
    EXPECT_EQ(column("2", "DQTAX29"), "연동예정");
    EXPECT_EQ(column("3", "DQTAX29"), "연동예정");

    // Polling: 3011 issues, 4001 keeps the state with the word.
    storeDoc("4", "연동예정", "1234");
    send();
    const QString key4 = column("4", "DQTAX28");
    standIn.get("/state?key=" + key + "&state=3011");
    standIn.get("/state?key=" + key4 + "&state=4001");
    // Two documents are linked at this point, 1 and 4, and both are counted, although only
    // document 1 changes its state column.
    EXPECT_EQ(TaxBaroSend::pollStates(context, header), 2);
    header.clearQuery();
    EXPECT_EQ(column("1", "DQTAX29"), "발행완료");
    EXPECT_EQ(column("1", "DQTAX27"), xDateToText(QDate::currentDate()) + "발행완료");
    EXPECT_EQ(column("4", "DQTAX29"), "연동완료");
    EXPECT_EQ(column("4", "DQTAX27"), xDateToText(QDate::currentDate()) + "발행거부");

    // An unknown key on a changed document; a refused registration with its error text.
    storeDoc("5", "수정예정", "1234");
    storeDoc("6", "연동예정", "1234");
    standIn.get("/force?op=RegistTaxInvoice&code=-10005");
    // Two failures and nothing completed also shows that documents 1 and 4, stored with the same
    // mark but already linked, are not picked up again.
    EXPECT_EQ(send().text(), "전송결과: 완료(0), 실패(2)");
    EXPECT_EQ(column("5", "DQTAX27"), "연동문서번호없음");
    EXPECT_EQ(column("6", "DQTAX27"), "서비스 오류 -10005");
    EXPECT_EQ(column("6", "DQTAX29"), "연동예정");
    standIn.get("/clear?op=RegistTaxInvoice");

    // Cancelling a link.
    EXPECT_TRUE(TaxBaroSend::CancelLinkage(context, key4).ok);
    const TaxBaroSend::Outcome unknown = TaxBaroSend::CancelLinkage(context, "zvnothing");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.text, "서비스 오류 -11000");
}

TEST_F(ETaxFixture, FailedAttachmentRegistersOnceAndADroppedRowDoesNotStopTheBatch)
{
    // The context is not reloaded after this write, so the test counts on the send reading the
    // FILE switch from the INI itself.
    dq::IniFile(folder + "/LOG/DQETAX.INI").writeString("ETAX", "FILE", "Y");
    int attempts = 0;
    // The hook returns an empty string for success and a reason for failure. Its first call fails
    // without contacting the service, the second really attaches. It captures the local counter by
    // reference, so it may run only while this test body is active.
    context.attach = [&](const TTaxBaro &, const QString &key) -> QString {
        if (++attempts == 1)
            return QStringLiteral("첨부파일 전송실패");
        auto svc = GetTaxInvoiceService(context.service, "1234567890");
        const TIResult<int> r = svc->AttachFileByFTP(key, key, QStringLiteral("거래내역서.txt"));
        return r.ok && r.value >= 0 ? QString() : QStringLiteral("첨부실패");
    };
    storeDoc("1", "연동예정", "1234");
    // Registration has already succeeded when the attachment fails, so the row counts as failed
    // while its invoice exists at the service.
    EXPECT_EQ(send().text(), "전송결과: 완료(0), 실패(1)");
    const QString key = column("1", "DQTAX28");
    EXPECT_EQ(key.size(), 17); // kept with the reason and the state
    EXPECT_EQ(column("1", "DQTAX27"), "첨부파일 전송실패");
    EXPECT_EQ(column("1", "DQTAX29"), "연동예정");
    // The second pass has to finish the same invoice under the kept key. Registering again, with
    // the old key or a new one, would raise regist to 2.
    EXPECT_EQ(send().text(), "전송결과: 완료(1), 실패(0)");
    EXPECT_EQ(column("1", "DQTAX28"), key);
    QJsonObject log = standIn.log();
    EXPECT_EQ(log["regist"].toInt(), 1);
    // The hook ran twice, but its first call returned before reaching the service, hence one
    // recorded attachment.
    EXPECT_EQ(log["attach"].toInt(), 1);

    // A dropped connection fails its row; the next row is still sent.
    dq::IniFile(folder + "/LOG/DQETAX.INI").writeString("ETAX", "FILE", "N");
    storeDoc("2", "연동예정", "1234");
    storeDoc("3", "연동예정", "1234");
    // Just one registration is dropped, and the expected failure lands on document 2, so the rows
    // go out in number order. An automatic retry would have succeeded, so the single failure also
    // shows that a dropped request is not repeated.
    standIn.get("/drop?op=RegistTaxInvoice&times=1");
    EXPECT_EQ(send().text(), "전송결과: 완료(1), 실패(1)");
    EXPECT_TRUE(column("2", "DQTAX27").startsWith("통신오류"));
    EXPECT_EQ(column("3", "DQTAX29"), "연동완료");
}

TEST_F(TaxTablesFixture, InvoiceRecordAndMapping)
{
    TaxDocument d = doc("7", {});
    d.lines[0] = {"2024.01.01", "사과", "10kg", 11000, 3, "", 11000, true, 1000};
    d.lines[1] = {"", "배", "", 500, 1, "", 500, false, 50};
    d.lines[2] = {"", "감", "", 0, 0, "", 0, false, 0};
    d.text.insert("DQTAX23", "외상");
    d.text.insert("DQTAX19", " 기타1 ");
    d.text.insert("DQTAX20", " 기타2 ");
    d.text.insert("DQTAX21", "영수");
    store(d);
    // The header's own totals differ from the lines (a document from before they followed them).
    overwriteHeaderAmounts("7", 99999, 999, 11550);
    // The unit price for a quantity of 3 under each setting: plain keeps the stored 11000,
    // SGS_ORGDAN divides the supply amount, 10000 / 3 = 3333, and SGS_NEWDAN divides the amount
    // with tax, 11000 / 3 = 3666. Fractions are cut off.
    struct Case {
        const char *name;
        TSGSet settings;
        int32_t price1;
    } cases[] = {{"plain", sendSettings(), 11000}, {"ORGDAN", sendSettings({{"SGS_ORGDAN", "Y"}}), 3333},
                 {"NEWDAN", sendSettings({{"SGS_NEWDAN", "Y"}}), 3666}};
    for (const Case &c : cases) {
        // A new record for each case, so nothing from the previous setting carries over. Lines are
        // numbered from 1.
        TTaxBaro b;
        b.loadHeader(header);
        b.BuildLines(lines, c.settings);
        EXPECT_EQ(b.LineAmount[1], 10000) << c.name;
        EXPECT_EQ(b.LinePrice[1], c.price1) << c.name;
        EXPECT_EQ(b.LineDate[1], "20240305") << c.name; // the issue date, not the line's own
    }
    TTaxBaro b;
    b.loadHeader(header);
    b.BuildLines(lines, sendSettings());
    EXPECT_EQ(b.LineCount, 3);
    // The sums come from the lines: 10000 + 500 + 0 = 10500 and 1000 + 50 + 0 = 1050.
    EXPECT_EQ(b.SupplySum, 10500);
    EXPECT_EQ(b.TaxSum, 1050);
    // Slot 21 is the summary line. It is named after the first item plus the number of the others,
    // and takes its amounts from the header, which is why the header was given different figures
    // above.
    EXPECT_EQ(b.LineName[21], "사과 외2건");
    EXPECT_EQ(b.LineAmount[21], 99999);
    EXPECT_EQ(b.LineTax[21], 999);

    TaxAccount a;
    a.NO = "123-45-67890";
    // ETC1 and ETC2 decide whether the two remark columns are passed on. With the first off and
    // the second on, the DQTAX20 text moves up into Remark1, trimmed.
    a.ETC1 = "N";
    a.ETC2 = "Y";
    // With SGS_DETOK set to N the invoice carries the summary line as its single item, so the item
    // shows the header's 99999 while AmountTotal stays at the lines' 10500. "외상" puts the full
    // 11550 in Credit and leaves Cash empty. The dashes are gone from the business number.
    TaxInvoice inv = makeTaxInvoice(b, a, "zvKEY", sendSettings({{"SGS_DETOK", "N"}}), false);
    EXPECT_EQ(inv.Remark1, "기타2");
    EXPECT_EQ(inv.PurposeType, 1);
    EXPECT_EQ(inv.Credit, "11550");
    EXPECT_EQ(inv.Cash, "");
    EXPECT_EQ(inv.AmountTotal, "10500");
    EXPECT_EQ(inv.InvoicerParty.CorpNum, "1234567890");
    EXPECT_EQ(inv.InvoicerParty.MgtNum, "zvKEY");
    EXPECT_EQ(inv.InvoiceeParty.CorpNum, "1234567890");
    ASSERT_EQ(inv.TaxInvoiceTradeLineItems.size(), 1);
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].Name, "사과 외2건");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].ChargeableUnit, "1");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].Amount, "99999");
    // The last argument marks an update: the same summary item now goes out with its quantity and
    // unit price blank.
    inv = makeTaxInvoice(b, a, "zvKEY", sendSettings({{"SGS_DETOK", "N"}}), true);
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].ChargeableUnit, "");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].UnitPrice, "");

    // Itemised: one item per line; an update under SGS_ZEROBUGA blanks a zero line.
    inv = makeTaxInvoice(b, a, "k", sendSettings({{"SGS_ZEROBUGA", "Y"}}), true);
    // Without SGS_DETOK the three lines become three items, and the specification is joined to the
    // name with a comma.
    ASSERT_EQ(inv.TaxInvoiceTradeLineItems.size(), 3);
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].Name, "사과,10kg");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[0].Amount, "10000");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[2].Amount, "");
    EXPECT_EQ(inv.TaxInvoiceTradeLineItems[2].Tax, "");

    // Keys: 17 characters, 100 tries give 100 different keys.
    QSet<QString> keys;
    // Each call gets the key made just before it, starting from an empty one. Equal keys would
    // collapse in the set, so a size of 100 proves them all different.
    QString k;
    for (int i = 0; i < 100; ++i)
        keys.insert(k = TaxBaroSend::nextKey(k));
    EXPECT_EQ(keys.size(), 100);
    EXPECT_EQ(k.size(), 17);
    // A code with a known wording adds it straight after the date, with no space; the unknown 9000
    // leaves the date alone.
    EXPECT_EQ(TaxBaroSend::StateText(4001, QDate(2024, 3, 5)), "2024.03.05발행거부");
    EXPECT_EQ(TaxBaroSend::StateText(9000, QDate(2024, 3, 5)), "2024.03.05");
}

#include "Cp949.h"
#include "TaxAttachment.h"

TEST_F(TaxTablesFixture, AttachmentFromTheTemplate)
{
    // Three items fill the first three positions of the template; the remaining positions have
    // nothing behind them.
    TaxDocument d = doc("8", {"사과", "배", "감"});
    store(d);
    TTaxBaro b;
    b.loadHeader(header);
    b.BuildLines(lines, sendSettings());
    // Overwritten after loading, so that the amounts expected below do not depend on the fixture's
    // prices.
    b.GrandSum = 12500;
    b.BuyerName = QString(15, QChar(0xAC00)); // 30 bytes: cut at 23 keeps 11 syllables
    QStringList tpl;
    for (int i = 1; i <= 80; ++i)
        tpl << QStringLiteral("L%1 .C%2 .HANMONEY").arg(i).arg(QString("123456789ABCDEFGH").mid((i - 1) % 17, 1));
    tpl[0] = ".NAME|.SUMMONEY|.HANMONEY|.GLINE|";
    // Index 29 is the thirtieth line. Output stops there without writing it, so 29 lines remain
    // out of the 80.
    tpl[29] = ".EOF";
    const QString path = program.file("8.TXT");
    ASSERT_TRUE(TaxAttachment::write(tpl, b, sendSettings({{"SGS_GLINEOK", "N"}, {"SGS_GLINE", "끝"}}), path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written in CP949 with CRLF line ends. Empty parts are skipped, so the end of the
    // last line does not count as one more.
    const QStringList out = dq::cp949::decode(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 29);
    // Each syllable takes two bytes, so 22 bytes hold 11 of them. Byte 23 would be half of the
    // twelfth, which is dropped whole, and no blank comes before the bar.
    EXPECT_TRUE(out[0].startsWith(QString(11, QChar(0xAC00)) + "|")) << out[0].toStdString();
    EXPECT_TRUE(out[0].contains("     12,500|")) << out[0].toStdString();
    EXPECT_TRUE(out[0].contains(xKoreanAmount(12500) + " 원정")) << out[0].toStdString();
    EXPECT_FALSE(out[0].contains("끝"));
    EXPECT_TRUE(out[1].startsWith("L2 배")) << out[1].toStdString();
    // Index 3 is position 4, the first without an item, and index 16 is position 17, the last
    // before the letters repeat.
    for (int i = 3; i < 17; ++i) // positions 4 to 17 blank, never a raw token
        EXPECT_FALSE(out[i].contains(".C")) << out[i].toStdString();
}

TEST_F(ETaxFixture, ADocumentWithoutLinesOrAmountsIsNeverSent)
{
    // Built by hand because storeDoc() always gives a document three items. The mark is set as
    // well, so the row is selected and has to be refused by the send itself.
    TaxDocument empty = doc("1", {});
    empty.text.insert("DQTAX29", "연동예정");
    store(empty);
    ASSERT_TRUE(header.lockRecord());
    header.setField("DQTAX99", "1234");
    ASSERT_TRUE(header.unlockRecord());
    storeDoc("2", "연동예정", "1234");
    // The refused row counts as a failure and keeps its state, and the batch goes on to document
    // 2.
    EXPECT_EQ(send().text(), "전송결과: 완료(1), 실패(1)");
    EXPECT_EQ(column("1", "DQTAX27"), TaxBaroSend::kEmptyDocumentText);
    EXPECT_EQ(column("1", "DQTAX29"), "연동예정");
    EXPECT_EQ(column("2", "DQTAX29"), "연동완료");
    EXPECT_EQ(standIn.log()["regist"].toInt(), 1) << "only the document with lines reached the service";
}

TEST_F(ETaxFixture, MissingTemplateFailsBeforeRegistering)
{
    dq::IniFile(folder + "/LOG/DQETAX.INI").writeString("ETAX", "FILE", "Y");
    // A filled missingTemplate means that the attachment could not be made later. With attachments
    // on, the row must fail with this text before RegistTaxInvoice, or the service would hold an
    // invoice without its statement.
    context.missingTemplate = "거래명세서 양식이 누락되었습니다:  " + folder + "/sys/DQPRT#T5.TXT";
    storeDoc("1", "연동예정", "1234");
    EXPECT_EQ(send().text(), "전송결과: 완료(0), 실패(1)");
    EXPECT_TRUE(column("1", "DQTAX27").startsWith("거래명세서 양식이"));
    EXPECT_EQ(standIn.log()["regist"].toInt(), 0);
}

#include "TaxAccountPages.h"
#include "TaxWindows.h"
#include "uDQTaxBaro.h"
#include "uDQTaxMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>

// Sign-up on a page left as it first shows: every required box still holds its placeholder
// ("회사명", "대표자명", "대표전화1", zeros ...), each is refused in turn and nothing is sent;
// once the required boxes hold real values, the optional ones still showing a placeholder
// are neither sent nor saved.
TEST_F(ETaxFixture, SignUpRefusesPlaceholdersAndNeverStoresThem)
{
    // SetUp() stored a business number; without removing it the first box would be valid and its
    // refusal could not be tested.
    dq::IniFile(folder + "/LOG/DQETAX.INI").deleteKey("ETAX", "NO");
    TaxAccount page = TaxAccount::load(folder);
    const int before = standIn.log()["log"].toArray().size();
    // The rows follow the order in which the page is checked. Each names a field, a value that
    // passes and the message expected while that field still holds its placeholder.
    const struct {
        QString TaxAccount::*field;
        const char *real, *refusal;
    } steps[] = {{&TaxAccount::NO, "220-81-62517", "오류: 사업자등록번호"}, {&TaxAccount::COMP, "조르빈상사", "오류: 업체명"},
                 {&TaxAccount::NAME, "홍길동", "오류: 대표자명"},           {&TaxAccount::POST, "135-080", "오류: 우편번호"},
                 {&TaxAccount::ADDR1, "서울시 중구", "오류: 사업장주소1"},   {&TaxAccount::UP, "도소매업", "오류: 업태"},
                 {&TaxAccount::JONG, "컴퓨터", "오류: 종목"},              {&TaxAccount::TEL1, "02-123-4567", "오류: 전화번호1"},
                 {&TaxAccount::CONTACT, "김담당", "오류: 담당자명"},        {&TaxAccount::JUMIN, "800101-1234567", "오류: 담당자주민번호"},
                 {&TaxAccount::MOBILE, "010-1234-5678", "오류: 담당자휴대폰"}, {&TaxAccount::EMAIL, "tax@example.com", "오류: 담당자이메일"},
                 {&TaxAccount::ID, "tester", "오류: 아이다"},              {&TaxAccount::PW, "secret1", "오류: 패스워드"}};
    for (const auto &step : steps) {
        // At this point the fields of earlier rows are filled and those of later rows are not, so
        // the message must name this row's field. After the last row the required boxes are
        // complete.
        const TaxAccountPages::Outcome refused = TaxAccountPages::signUp(context, page);
        EXPECT_EQ(refused.message, QString::fromUtf8(step.refusal)) << (page.*step.field).toStdString();
        EXPECT_FALSE(refused.saved);
        page.*step.field = QString::fromUtf8(step.real);
    }
    EXPECT_EQ(standIn.log()["log"].toArray().size(), before) << "nothing was sent while a placeholder stood";
    // Makes sure that the two optional boxes still hold placeholders; otherwise the empty values
    // checked below would prove nothing.
    ASSERT_EQ(page.TEL2, QStringLiteral("대표전화2"));
    ASSERT_EQ(page.ADDR2, QStringLiteral("상세주소"));
    EXPECT_EQ(TaxAccountPages::signUp(context, page).message, "정상적으로 회원가입이 되었습니다");
    const dq::IniFile stored(TaxAccount::path(folder));
    // The default "?" tells a missing key from an empty one: the entry must be there and be blank.
    EXPECT_EQ(stored.readString("ETAX", "TEL2", "?"), "");
    EXPECT_EQ(stored.readString("ETAX", "ADDR2", "?"), "");
    EXPECT_EQ(stored.readString("ETAX", "COMP", "?"), QStringLiteral("조르빈상사"));
}

TEST_F(ETaxFixture, AccountPagesAndTheWindowFromTheMenu)
{
    TaxAccount page = TaxAccount::load(folder);
    page.NO = "123-45-67890";
    page.COMP = QStringLiteral("조르빈상사");
    page.NAME = QStringLiteral("홍길동");
    page.POST = "123-456";
    page.ADDR1 = QStringLiteral("서울시 중구");
    page.UP = QStringLiteral("도소매업");
    page.JONG = QStringLiteral("컴퓨터");
    page.TEL1 = "02-123-4567";
    page.CONTACT = QStringLiteral("김담당");
    page.JUMIN = "800101-1234567";
    page.MOBILE = "010-1234-5678";
    page.EMAIL = "tax@example.com";
    page.ID = "tester";
    // Everything else on the page is valid, so this password is the one thing left to refuse.
    page.PW = "abc";
    const int before = standIn.log()["log"].toArray().size();
    EXPECT_EQ(TaxAccountPages::signUp(context, page).message, "오류: 패스워드");
    EXPECT_EQ(standIn.log()["log"].toArray().size(), before); // refused with no call

    // A refused sign-up keeps what was typed without MODE "OK".
    page.PW = "secret1";
    // The page now passes its own checks and the refusal comes from the service. The message joins
    // the code with the text looked up for it.
    standIn.get("/force?op=RegistCorp&code=-32000");
    TaxAccountPages::Outcome o = TaxAccountPages::signUp(context, page);
    EXPECT_EQ(o.message, "-32000 : 서비스 오류 -32000");
    EXPECT_EQ(TaxAccount::load(folder).MODE, "NO");
    EXPECT_EQ(TaxAccount::load(folder).ID, "tester");
    standIn.get("/clear?op=RegistCorp");
    o = TaxAccountPages::signUp(context, page);
    EXPECT_EQ(o.message, "정상적으로 회원가입이 되었습니다");
    EXPECT_EQ(TaxAccount::load(folder).MODE, "OK");
    EXPECT_TRUE(TaxAccountPages::membershipText(1).startsWith("이미 가입하셨습니다"));

    const TaxAccountPages::Balance b = TaxAccountPages::balance(context, TaxAccount::load(folder));
    // From a balance of 10000: 10000 / 100 = 100 invoices, 10000 / 20 = 500 messages, and 10000 /
    // (100 + 20) = 83 of both together, rounded down.
    EXPECT_EQ(b.cash, "10,000 ( 원 )");
    EXPECT_EQ(b.countTax, "100 ( 세금계산서만 전송시 )");
    EXPECT_EQ(b.countSms, "500 ( 문자메시지만 전송시 )");
    EXPECT_EQ(b.countBoth, "83 ( 세금계산서+문자메시지 동시전송시 )");
    EXPECT_EQ(TaxAccountPages::certificateText("-31100"), "등록된 인증서가 없습니다");

    // The main menu's window: the account tab, no sending, the password masked.
    QWidget main;
    // No dialog result is -1, so the final check also fails if the window was never opened.
    int result = -1;
    registerTaxModals([&](const QString &name, TaxModalFactory open) {
        EXPECT_EQ(name, "TFormDQTaxBaro");
        // Queued before open() blocks, so it runs inside the window's own event loop, where the
        // window can be found as the active modal one.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFormDQTaxBaro *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Tabs->currentIndex(), 1);
            EXPECT_FALSE(w->SpeedButtonSend->isEnabled());
            EXPECT_EQ(w->field("PW")->echoMode(), QLineEdit::Password);
            EXPECT_EQ(w->field("ID")->text(), "tester");
            // The send list titles its columns with the table's captions, never field names.
            QAbstractItemModel *sendList = w->Grid->model();
            ASSERT_NE(sendList, nullptr);
            EXPECT_EQ(sendList->headerData(0, Qt::Horizontal).toString(), QStringLiteral("영수증번호"));
            for (int c = 0; c < sendList->columnCount(); ++c)
                EXPECT_FALSE(sendList->headerData(c, Qt::Horizontal).toString().startsWith("DQTAX")) << c;
            w->grab().save(dqtest::buildOutputFolder() + "/uDQTaxBaro.png");
            // Ends the modal loop; until then open() below does not return.
            w->reject();
        });
        result = open(&main);
    });
    EXPECT_EQ(result, int(QDialog::Rejected));
}

#include "MessageRecorder.h"
#include "xEdit.h"

// The masks of the business number, postcode and resident number only show the value: the
// boxes show the stored value laid into the mask; what is typed is stored as shown; a box the
// user leaves alone keeps the stored value exactly (a blank one stays blank); a box emptied
// down to its separators stores nothing.
TEST_F(ETaxFixture, MaskedAccountBoxesStoreWhatIsTypedAndKeepWhatIsLeftAlone)
{
    // Stored digits are laid into the mask whether or not they already carry separators. A value
    // that is too short leaves its last place blank, as 04524 does in the postcode mask, and a
    // blank value shows as nothing rather than as bare separators.
    struct Case {
        const char *mask, *stored, *shown;
    } shownCases[] = {{"999-99-99999", "1234567890", "123-45-67890"},
                      {"999-99-99999", "123-45-67890", "123-45-67890"},
                      {"999-999", "135080", "135-080"},
                      {"999-999", "04524", "045-24 "},
                      {"999999-9999999", "", ""},
                      {"999999-9999999", "  ", ""}};
    for (const Case &c : shownCases)
        EXPECT_EQ(TaxAccountPages::maskedBoxText(c.mask, c.stored), QString::fromLatin1(c.shown)) << c.stored;

    const QString ini = TaxAccount::path(folder);
    // Chosen to cover the cases below: a number stored with dashes, a resident number stored
    // without them, and a blank postcode and second telephone.
    const std::pair<const char *, const char *> account[] = {
        {"NO", "123-45-67890"}, {"COMP", "조르빈상사"}, {"NAME", "홍길동"},       {"POST", ""},
        {"ADDR1", "서울시 중구"}, {"ADDR2", "1번지"},  {"UP", "도소매업"},       {"JONG", "컴퓨터"},
        {"TEL1", "02-123-4567"}, {"TEL2", ""},        {"CONTACT", "김담당"},      {"JUMIN", "8001011234567"},
        {"MOBILE", "010-1234-5678"}, {"EMAIL", "tax@example.com"}, {"ID", "tester"}, {"PW", "secret1"}};
    for (const auto &[k, v] : account)
        dq::IniFile(ini).writeString("ETAX", k, QString::fromUtf8(v));
    dqtest::MessageRecorder messages;

    {
        // The inner block destroys this window before the INI is read again.
        TFormDQTaxBaro w;
        // Set before show(), so that the window comes up in this mode.
        w.MenuMode = 1;
        w.show();
        auto *no = qobject_cast<TxEdit *>(w.field("NO"));
        auto *post = qobject_cast<TxEdit *>(w.field("POST"));
        auto *jumin = qobject_cast<TxEdit *>(w.field("JUMIN"));
        ASSERT_TRUE(no && post && jumin);
        EXPECT_EQ(no->shownText(), "123-45-67890") << "the stored number is shown in its mask";
        // The box shows a dash that the stored value does not have. pageAccount() has to return
        // the stored form as long as nobody types in the box.
        EXPECT_EQ(jumin->GetText(), "800101-1234567");
        EXPECT_TRUE(post->GetText().remove(QLatin1Char('-')).trimmed().isEmpty()) << "blank shows only the separators";
        // Untouched, the boxes give back exactly what is stored; the blank postcode stays blank.
        EXPECT_EQ(w.pageAccount().JUMIN, "8001011234567");
        EXPECT_EQ(w.pageAccount().POST, "");

        // Typed as a user does: digits over the mask, the separators stay.
        no->setFocus();
        QTest::keyClick(no, Qt::Key_Home);
        // Ten digits go over the ones shown while the caret steps across the dashes, giving
        // 220-81-62517.
        QTest::keyClicks(no, "2208162517");
        post->setFocus();
        QTest::keyClick(post, Qt::Key_Home);
        QTest::keyClicks(post, "135080");
        EXPECT_EQ(no->GetText(), "220-81-62517");
        EXPECT_EQ(post->GetText(), "135-080");
        // "신규회원가입" with the caret still in the postcode: the service takes the page and the
        // page is saved.
        QTest::mouseClick(w.SpeedButtonLoginNew, Qt::LeftButton);
        ASSERT_FALSE(messages.messages.isEmpty());
        EXPECT_EQ(messages.messages.last(), "정상적으로 회원가입이 되었습니다");
    }
    const dq::IniFile stored(ini);
    EXPECT_EQ(stored.readString("ETAX", "MODE", ""), "OK");
    EXPECT_EQ(stored.readString("ETAX", "NO", ""), "220-81-62517");
    EXPECT_EQ(stored.readString("ETAX", "POST", ""), "135-080");
    // This box went through a complete save without being touched, so the value must not pick up
    // the dash it was shown with.
    EXPECT_EQ(stored.readString("ETAX", "JUMIN", "?"), "8001011234567") << "left alone: as it was, no zeros";
    EXPECT_EQ(stored.readString("ETAX", "TEL2", "?"), "");

    // A box emptied by the user stores nothing, never its separators; the page check then
    // names it and nothing is written.
    dq::IniFile(ini).writeString("ETAX", "JUMIN", "");
    // A second window, opened after the change, so that it loads the account just saved together
    // with the blank resident number.
    TFormDQTaxBaro w;
    w.MenuMode = 1;
    w.show();
    auto *jumin = qobject_cast<TxEdit *>(w.field("JUMIN"));
    auto *no = qobject_cast<TxEdit *>(w.field("NO"));
    ASSERT_TRUE(jumin && no);
    EXPECT_EQ(w.pageAccount().JUMIN, "") << "blank stays blank";
    no->setFocus();
    QTest::keyClick(no, Qt::Key_End);
    // The mask 999-99-99999 is 12 characters long, so 12 backspaces from the end pass over every
    // digit and both dashes.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(no, Qt::Key_Backspace);
    EXPECT_TRUE(no->GetText().remove('-').trimmed().isEmpty()) << no->GetText().toStdString();
    EXPECT_EQ(w.pageAccount().NO, "");
    // The page check refuses the emptied number before saving, so the file still holds the one
    // from the first window.
    QTest::mouseClick(w.SpeedButtonLoginRep, Qt::LeftButton);
    EXPECT_EQ(messages.messages.last(), "오류: 사업자등록번호");
    EXPECT_EQ(dq::IniFile(ini).readString("ETAX", "NO", ""), "220-81-62517");
    w.reject();
}

// The service's address is typed into the account page (Enter in the box) and the sends read
// it from there.
TEST_F(ETaxFixture, TheServiceAddressIsTypedIntoTheAccountPage)
{
    dq::IniFile(folder + "/LOG/DQETAXSV.INI").writeString("SERVICE", "URL", "");
    ASSERT_TRUE(TIServiceSettings::load(folder).url.isEmpty());
    dqtest::MessageRecorder messages;
    TFormDQTaxBaro w;
    w.MenuMode = 1;
    w.show();
    ASSERT_NE(w.xEditServiceUrl, nullptr);
    EXPECT_FALSE(w.xEditServiceUrl->isReadOnly());
    w.xEditServiceUrl->setFocus();
    QTest::keyClicks(w.xEditServiceUrl, standIn.base());
    QTest::keyClick(w.xEditServiceUrl, Qt::Key_Return);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    // Read back through the same loader that fills the send context. Comparing just the beginning
    // leaves open what may follow the typed address.
    const QString stored = TIServiceSettings::load(folder).url;
    EXPECT_TRUE(stored.startsWith(standIn.base())) << stored.toStdString();
    w.reject();

    // Without the administrator right the address is shown and cannot be changed.
    dq::IniFile(folder + "/LOG/DQUSER.INI").writeString("PASS", "PassNoUse", "N");
    // A new window, since the first was opened before the setting changed. It must still show the
    // address that the first one stored.
    TFormDQTaxBaro viewer;
    viewer.MenuMode = 1;
    viewer.show();
    EXPECT_TRUE(viewer.xEditServiceUrl->isReadOnly());
    EXPECT_EQ(viewer.xEditServiceUrl->text(), stored);
    viewer.reject();
}

// The service has no built-in address: without one, "바로빌로 전송[F5]", "상태확인[F8]" and
// the list's two "연동취소" say where to type it, ask the service nothing and leave every
// document's state and result as they were; the poll on closing says nothing.
TEST_F(ETaxFixture, WithoutAServiceAddressSendingPollingAndCancellingSaySoAndChangeNoDocument)
{
    // One document waiting to be sent and one already linked, so sending, polling and cancelling
    // each have something they could change.
    storeDoc("1", "연동예정");
    storeDoc("2", "연동완료");
    column("2", "DQTAX01"); // on the document
    ASSERT_TRUE(header.lockRecord());
    header.setField("DQTAX28", "zv2401010000000001");
    // Committed so that the windows below, which open the tables themselves, find the key.
    ASSERT_TRUE(header.unlockRecord() && header.commit());
    dq::IniFile(folder + "/LOG/DQETAXSV.INI").writeString("SERVICE", "URL", "");
    // The value a successful sign-up stores; the send button is expected to be enabled with it.
    dq::IniFile(folder + "/LOG/DQETAX.INI").writeString("ETAX", "MODE", "OK");
    // Takes the result, key and state columns of both documents, six values in a fixed order, so
    // that one comparison covers them all.
    auto states = [this] {
        QStringList all;
        for (const char *n : {"1", "2"})
            for (const char *col : {"DQTAX27", "DQTAX28", "DQTAX29"})
                all << column(n, col);
        return all;
    };
    const QStringList before = states();
    // Each POST adds a log entry even when it is refused, so an equal count at the end means that
    // no operation was called.
    const int calls = standIn.log()["log"].toArray().size();
    // A copy with the blank address; the fixture's own context keeps the one from SetUp().
    TaxBaroSend::Context unset = context;
    unset.service = TIServiceSettings::load(folder);
    const QString told = TaxBaroSend::missingServiceText(unset);
    ASSERT_TRUE(told.contains(QStringLiteral("서비스 주소(URL)"))) << told.toStdString();

    dqtest::MessageRecorder messages;
    {
        TFormDQTaxBaro w;
        w.show();
        ASSERT_TRUE(w.SpeedButtonSend->isEnabled());
        QTest::keyClick(&w, Qt::Key_F5);
        QTest::mouseClick(w.SpeedButtonStat, Qt::LeftButton);
        EXPECT_EQ(messages.messages, QStringList({told, told}));
        w.reject();
    }
    // Still two after the window has closed, so the poll on closing added no message.
    EXPECT_EQ(messages.messages.size(), 2) << messages.messages.join("|").toStdString();

    // The function itself also refuses, with the same text, so a caller that skips the check gets
    // no further than the windows do.
    const TaxBaroSend::Outcome cancelled = TaxBaroSend::CancelLinkage(unset, "zv2401010000000001");
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.text, told);
    // From the list: the linked document at the cursor, and a number asked for (never asked).
    header.close();
    // Both tables are released before the list opens them for itself; header is opened again
    // below, before states() reads it.
    lines.close();
    messages.messages.clear();
    {
        TFormDQTaxMain list;
        bool numberAsked = false;
        // Replaces running a dialog: it notes that one was asked for and answers as if it had been
        // cancelled, so the test cannot block on it.
        list.runModal = [&numberAsked](QDialog *) {
            numberAsked = true;
            return int(QDialog::Rejected);
        };
        list.show();
        dq::xbase::Dataset *shown = list.HeaderTable();
        ASSERT_TRUE(shown && shown->isOpen());
        // Selecting a row moves the list's table to that record, so the loop stops with the cursor
        // on document 2. The assertion after it catches a loop that ran to the end without finding
        // it.
        for (int r = 0; r < list.Grid->model()->rowCount(); ++r) {
            list.Grid->selectRow(r);
            if (shown->field("DQTAX01").trimmed() == "2")
                break;
        }
        ASSERT_EQ(shown->field("DQTAX29").trimmed(), QStringLiteral("연동완료"));
        // The actions are found by object name, so neither their captions nor their order in the
        // menu matters here.
        for (const char *item : {"PopUpCancel", "PopUpAbort"}) {
            QAction *action = nullptr;
            for (QAction *a : list.PopupMenu->actions())
                if (a->objectName() == QLatin1String(item))
                    action = a;
            ASSERT_NE(action, nullptr) << item;
            action->trigger();
        }
        // The missing address is reported before the number dialog would come up.
        EXPECT_FALSE(numberAsked);
        list.close();
    }
    EXPECT_EQ(messages.messages, QStringList({told, told}));
    // states() goes through the fixture's header, which was closed for the list window.
    ASSERT_TRUE(OpenTableDQTAX(folder, header, false, false));
    EXPECT_EQ(states(), before);
    EXPECT_EQ(standIn.log()["log"].toArray().size(), calls);
}
