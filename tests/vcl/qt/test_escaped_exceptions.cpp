// The last guard and the check every test runs under: an exception that gets
// past the handlers' guards into Qt's event dispatch is reported, counted, and
// fails the test in which it happened. The check only helps if it really
// fails a test, so the test that throws runs in a child process.
#include "support/Input.h"
#include "support/Messages.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr char kProbe[] = "EscapedExceptionProbe.DISABLED_SlotThrowsIntoTheEventDispatch";

// Run only by the test below, in a child process, where it must fail.
TEST(EscapedExceptionProbe, DISABLED_SlotThrowsIntoTheEventDispatch)
{
    std::vector<vcl::MessageBoxRequest> boxes;
    vcl::SetMessageBoxHook([&](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
    QWidget window;
    auto* thrower = new QPushButton(u"Throw"_qs, &window);
    thrower->setObjectName(u"Thrower"_qs);
    auto* other = new QPushButton(u"Other"_qs, &window);
    other->setObjectName(u"Other"_qs);
    other->move(0, 40);
    // A slot connected straight to a signal, with no guard around it.
    QObject::connect(thrower, &QPushButton::clicked,
                     [] { throw vcl::Exception(u"thrown past every guard"); });
    int otherClicks = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const int before = vcl::Application->EscapedExceptions();
    auto* target = window.findChild<QPushButton*>(u"Thrower"_qs);
    operate::Click(target);
    EXPECT_EQ(vcl::Application->EscapedExceptions(), before + 1) << "the counter did not move";
    EXPECT_EQ(boxes,
              (std::vector<vcl::MessageBoxRequest>{ErrorBox(u"thrown past every guard."_qs)}));

    // The dispatch goes on: the next click reaches its slot.
    target = window.findChild<QPushButton*>(u"Other"_qs);
    operate::Click(target);
    EXPECT_EQ(otherClicks, 1);
    EXPECT_EQ(vcl::Application->EscapedExceptions(), before + 1);
    vcl::SetMessageBoxHook({});
}

TEST(EscapedExceptionCheck, FailsTheTestInWhichAnExceptionReachedTheEventLoop)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt is not built to be unwound through: whatever it leaks when the probe
    // throws across it is the probe's doing, not a leak to report.
    environment.insert(u"ASAN_OPTIONS"_qs, u"detect_leaks=0"_qs);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs, u"--gtest_filter="_qs + kProbe});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString output = QString::fromUtf8(child.readAll());
    SCOPED_TRACE(output.toStdString());

    // A failed test, not a crash: the process ends as a failing run does.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_TRUE(output.contains(u"an exception reached Qt's event loop"_qs));
    EXPECT_TRUE(output.contains(u"[  FAILED  ] "_qs + kProbe));
    // That check's failure is the only one: the probe saw the counter move,
    // the report shown and the dispatch carry on.
    EXPECT_EQ(output.count(u": Failure"_qs), 1);
}

} // namespace
