/*
 * Runs a small SOAP server as a child python3 process and lets tests steer it. The constructor
 * writes the script to a temporary folder, and start() launches it and reads the port from the
 * first line it prints, so base() is usable only afterwards. Code under test POSTs operations to
 * that address, while the test GETs control paths through get() and log(). Both work on one state
 * dictionary in the Python process, so what a test forces or registers lasts until it is undone or
 * the object is destroyed.
 */
#pragma once
// A stand-in of the electronic tax-invoice service on 127.0.0.1: a Python stdlib HTTP server
// that speaks the service's SOAP operations, keeps members, invoices by key with their
// states, balance, costs and a certificate date, records every request, and can be told to
// answer an error code for an operation or to drop the connection.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <memory>

namespace taxtest {

// A POST is logged first, then checked against the drop counter, then against a forced code, and
// only then handled by its operation. So a dropped call still shows in the log, and a forced
// RegistTaxInvoice stores no invoice. /drop counts down per request; /force holds until /clear and
// cancels a pending drop. The reply repeats the request's own namespace. GETs are not logged.
inline const char *kStandInScript = R"PY(
import sys, json, http.server, urllib.parse, xml.etree.ElementTree as ET
state = {"invoices": {}, "members": set(), "regist": 0, "attach": 0, "update": 0,
         "balance": 10000, "costs": {"1": 100, "11": 20}, "cert": "-31100", "force": {}, "drop": {}, "log": []}
def local(tag): return tag.split('}')[-1]
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def reply(self, code, body, ctype="text/xml; charset=utf-8"):
        data = body.encode("utf-8")
        self.send_response(code); self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data))); self.end_headers(); self.wfile.write(data)
    def do_GET(self):
        u = urllib.parse.urlparse(self.path); q = dict(urllib.parse.parse_qsl(u.query))
        if u.path == "/log":
            out = {"log": state["log"], "regist": state["regist"], "attach": state["attach"], "update": state["update"],
                   "invoices": state["invoices"]}
            return self.reply(200, json.dumps(out), "application/json")
        if u.path == "/force":
            state["force"][q["op"]] = q["code"]; state["drop"].pop(q["op"], None)
        if u.path == "/drop":
            state["drop"][q["op"]] = int(q.get("times", "1"))
        if u.path == "/clear":
            state["force"].pop(q["op"], None)
        if u.path == "/state":
            state["invoices"][q["key"]] = int(q["state"])
        self.reply(200, "ok", "text/plain")
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        action = self.headers.get("SOAPAction", "").strip('"')
        root = ET.fromstring(body)
        bodyel = [c for c in root if local(c.tag) == "Body"][0]
        opel = list(bodyel)[0]
        op = local(opel.tag)
        NS = opel.tag.split('}')[0].strip('{')
        args = [(local(c.tag), c.text or "") for c in opel]
        state["log"].append({"op": op, "action": action, "ns": opel.tag.split('}')[0].strip('{'),
                             "first": args[0][0] if args else "", "certkey": args[0][1] if args else "",
                             "ctype": self.headers.get("Content-Type", "")})
        if state["drop"].get(op, 0) > 0:
            state["drop"][op] -= 1
            self.close_connection = True
            return
        a = dict(args)
        if op in state["force"]:
            result = state["force"][op]
        elif op == "CheckMgtNumIsExists":
            result = "1" if a["MgtKey"] in state["invoices"] else "2"
        elif op == "RegistTaxInvoice":
            inv = opel.find("{%s}Invoice" % NS)
            key = inv.find("{%s}InvoicerParty" % NS).find("{%s}MgtNum" % NS).text
            state["invoices"][key] = 1000; state["regist"] += 1; result = "1"
        elif op == "UpdateTaxInvoice":
            state["update"] += 1; result = "1"
        elif op == "DeleteTaxInvoice":
            result = "1" if state["invoices"].pop(a["MgtKey"], None) is not None else "-11000"
        elif op == "AttachFileByFTP":
            state["attach"] += 1; result = "1"
        elif op == "GetErrString":
            result = "서비스 오류 " + a["ErrCode"]
        elif op == "GetTaxInvoiceState":
            s = state["invoices"].get(a["MgtKey"], 0)
            result = None
            xml = "<MgtKey>%s</MgtKey><BarobillState>%d</BarobillState>" % (a["MgtKey"], s)
        elif op == "CheckCorpIsMember":
            result = "1" if a["CheckCorpNum"] in state["members"] else "2"
        elif op == "RegistCorp":
            state["members"].add(a["CorpNum"]); result = "1"
        elif op == "GetBalanceCostAmount":
            result = str(state["balance"])
        elif op == "GetChargeUnitCost":
            result = str(state["costs"].get(a["ChargeCode"], 0))
        elif op == "GetCertificateExpireDate":
            result = state["cert"]
        else:
            result = "http://127.0.0.1/page/" + op
        if result is not None:
            from xml.sax.saxutils import escape
            xml = escape(result)
        env = ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
               '<soap:Body><%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse></soap:Body></soap:Envelope>'
               % (op, NS, op, xml, op, op))
        self.reply(200, env)
srv = http.server.HTTPServer(("127.0.0.1", 0), H)
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// Owns one server process and its script. The system picks a free port, so instances can run side
// by side.
class ETaxStandIn {
public:
    ETaxStandIn()
    {
        script_ = dir_.filePath("standin.py");
        QFile f(script_);
        f.open(QIODevice::WriteOnly);
        f.write(kStandInScript);
        f.close();
    }
    // The script serves forever, so it has to be killed; waiting lets the process end before its
    // QProcess is destroyed.
    ~ETaxStandIn()
    {
        process_.kill();
        process_.waitForFinished();
    }
    // Returns false when python3 cannot be started, when nothing is printed within 30 seconds, or
    // when the first line is no positive number, since toInt() gives 0 for text it cannot parse.
    bool start()
    {
        process_.start("python3", {script_});
        if (!process_.waitForStarted() || !process_.waitForReadyRead(30000))
            return false;
        port_ = process_.readLine().trimmed().toInt();
        return port_ > 0;
    }
    // The trailing slash matters: tests expect this text as the SOAP namespace and, with the
    // operation name appended, as the action.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    // A GET to the control side ("/force?op=..&code=..", "/log").
    QByteArray get(const QString &path)
    {
        QByteArray out;
        CURL *c = curl_easy_init();
        // base() ends in a slash and path begins with one, so one of the two is cut.
        const QByteArray url = (base().chopped(1) + path).toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        // The unary plus turns the lambda into the plain function pointer a variadic call needs.
        // Returning less than was handed over would make curl abort the transfer.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char *d, size_t s, size_t n, void *o) {
            static_cast<QByteArray *>(o)->append(d, qsizetype(s * n));
            return s * n;
        });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
        curl_easy_perform(c);
        curl_easy_cleanup(c);
        return out;
    }
    // An empty or unparsable reply becomes an empty object, in which toInt() on a missing entry
    // gives 0.
    QJsonObject log() { return QJsonDocument::fromJson(get("/log")).object(); }

private:
    // Declared before process_ and therefore destroyed after it, so the folder outlives the
    // process that runs from it.
    QTemporaryDir dir_;
    QString script_;
    QProcess process_;
    int port_ = 0;
};

} // namespace taxtest
