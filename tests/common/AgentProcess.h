#pragma once
// Another PC in a test: this test binary started again as a process of its own, running only
// the disabled test that plays the other user (agentTest, e.g. "XbaseAgent.DISABLED_Run"). It
// is told what to do through its environment, reports each step as a line "AGENT ..." on
// standard output, and waits for "go" on standard input where its command says so.
#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace dqtest {

class AgentProcess {
public:
    // env: what the agent is to do, beside the test's own environment. waitMs: how long one
    // report may take before the agent is taken for gone.
    AgentProcess(const QString &agentTest, const QHash<QString, QString> &env, int waitMs = 30000) : waitMs_(waitMs)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        e.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(e);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=" + agentTest, "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
        started_ = process_.waitForStarted(20000);
    }
    ~AgentProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(30000))
                process_.kill();
        }
    }
    AgentProcess(const AgentProcess &) = delete;
    AgentProcess &operator=(const AgentProcess &) = delete;

    // The agent's next report (the text after "AGENT "), or "" when it ended without one.
    QString report()
    {
        if (!started_)
            return QString();
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                output_ << line;
                if (line.startsWith("AGENT "))
                    return line.mid(6);
            }
            if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(waitMs_)) {
                if (process_.canReadLine())
                    continue;
                return QString();
            }
        }
    }

    // Lets an agent waiting for "go" go on (and end: its standard input closes).
    void release()
    {
        process_.write("go\n");
        process_.waitForBytesWritten(5000);
        process_.closeWriteChannel();
    }

    // True when the agent ran to the end without a failed assertion.
    bool finish()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(60000))
            return false;
        output_ << QString::fromUtf8(process_.readAll());
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    QString output() const { return output_.join('\n'); }

private:
    QProcess process_;
    bool started_ = false;
    int waitMs_;
    QStringList output_;
};

} // namespace dqtest
