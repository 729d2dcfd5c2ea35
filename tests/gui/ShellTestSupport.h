#pragma once
// Helpers of the window and worker tests: a private working folder, answers to modal boxes,
// the titles a window went through, and waiting on the event loop.

#include "core/BvConfig/BvConf.h"
#include "core/BvConfig/BvFernet.h"
#include "core/BvConfig/BvSecret.h"
#include "core/BvSession/BvHttpGet.h"
#include "BvTestSupport.h"
#include "BvWait.h"
#include "SimServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace shelltest
{
// A valid Fernet key (32 bytes in URL-safe base64).
inline const std::string TEST_SECRET = UrlSafeBase64Encode(std::string(32, '\x5a'));

// Runs the event loop until iDone holds or iLimit passes; true when iDone held.
inline bool WaitUntil(const std::function<bool()>& iDone, std::chrono::milliseconds iLimit = std::chrono::seconds(5))
{
    return BvWaitUntil(iDone, iLimit);
}

// Starts a simulator and returns once it answers, so that stopping it later cannot race its start.
inline bool StartSim(SimServer& iSim)
{
    if (!iSim.start())
        return false;
    for (int aTry = 0; aTry < 100; ++aTry)
    {
        if (HttpGet(iSim.baseUrl() + "ping", std::chrono::seconds(2)))
        {
            iSim.clearRequests();
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

// Runs the event loop for a while.
inline void Pump(std::chrono::milliseconds iTime)
{
    BvPump(iTime);
}

// A working folder of its own (the development build's configuration folder is "."), the session state
// files in it too (TMPDIR), the test key in BELVANE_SECRET, and the configuration at its defaults.
class ScopedWorkFolder
{
public:
    ScopedWorkFolder()
        : _previous(QDir::currentPath())
        , _previousTmp(qgetenv("TMPDIR"))
    {
        QDir::setCurrent(path());
        qputenv("TMPDIR", path().toLocal8Bit());
        qputenv("BELVANE_SECRET", QByteArray::fromStdString(TEST_SECRET));
        ForgetBvSecret();
        BvConf::reset();
    }
    ~ScopedWorkFolder()
    {
        QDir::setCurrent(_previous);
        if (_previousTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", _previousTmp);
        BvConf::reset();
    }
    QString path() const { return QString::fromStdString(_dir.path().string()); }

private:
    BvScratchDir _dir;
    QString _previous;
    QByteArray _previousTmp;
};

// Answers the modal widgets that appear, in order: each answer gets the next new modal widget.
class ModalAnswerer
{
public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(std::vector<Answer> iAnswers)
        : _answers(iAnswers.begin(), iAnswers.end())
    {
        // Modal boxes run their own event loops, in which this timer keeps firing.
        _timer.setInterval(50);
        QObject::connect(&_timer, &QTimer::timeout, [this] { poll(); });
        _timer.start();
    }

    int answered() const { return _answered; }
    bool done() const { return _answers.empty(); }

private:
    void poll()
    {
        QWidget* aModal = QApplication::activeModalWidget();
        if (!aModal || aModal == _last || _answers.empty())
            return;
        _last = aModal;
        Answer aAnswer = std::move(_answers.front());
        _answers.pop_front();
        ++_answered;
        aAnswer(aModal);
    }

    std::deque<Answer> _answers;
    QTimer _timer;
    // Guarded: a later box may be made at the address of a former one.
    QPointer<QWidget> _last;
    int _answered = 0;
};

// What one message box said.
struct Box
{
    std::string Title;
    std::string Text;
    bool operator==(const Box&) const = default;
};

// Answers a message box with iButton, keeping what it said in oBox.
inline ModalAnswerer::Answer AnswerBox(Box& oBox, QMessageBox::StandardButton iButton = QMessageBox::Ok)
{
    return [&oBox, iButton](QWidget* iModal) {
        auto* aBox = qobject_cast<QMessageBox*>(iModal);
        ASSERT_NE(aBox, nullptr) << iModal->metaObject()->className();
        oBox = { aBox->windowTitle().toStdString(), aBox->text().toStdString() };
        aBox->button(iButton)->click();
    };
}

// Records every title a widget takes (the title changes synchronously, so this sees tasks that block).
class TitleRecorder : public QObject
{
public:
    TitleRecorder() { qApp->installEventFilter(this); }
    ~TitleRecorder() override { qApp->removeEventFilter(this); }

    std::vector<std::string> _titles;

protected:
    bool eventFilter(QObject* iObject, QEvent* iEvent) override
    {
        if (iEvent->type() == QEvent::WindowTitleChange)
            if (auto* aWidget = qobject_cast<QWidget*>(iObject); aWidget && aWidget->isWindow())
                if (aWidget->inherits("BelvaneUI"))
                    _titles.push_back(aWidget->windowTitle().toStdString());
        return false;
    }
};
}
