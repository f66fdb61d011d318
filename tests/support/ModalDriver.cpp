#include "support/ModalDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

namespace zborn::test {

namespace {

std::string describe(const QWidget* w) {
    return std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() +
           "\"";
}

void closeLeft(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
    } else {
        w->close();
    }
}

struct Expectation {
    std::function<void(QWidget*)> steps;
    bool shown = false;
    bool finished = false;
    bool abandoned = false;  // `open` returned before the steps could run
};

// The dialogs one action is expected to show, in order.
struct Group {
    std::vector<std::shared_ptr<Expectation>> dialogs;
    size_t next = 0;
};

class ModalDriver final : public QObject {
public:
    std::vector<Group> waiting;  // innermost last
    int queued = 0;              // step runs posted and not yet run

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            // exec() makes a dialog application modal; windows a test shows itself are not.
            if (w->isWindow() && w->windowModality() == Qt::ApplicationModal) {
                shown(w);
            }
        }
        return false;
    }

private:
    void shown(QWidget* w) {
        const QPointer<QWidget> dialog(w);
        std::shared_ptr<Expectation> x;
        if (!waiting.empty() && waiting.back().next < waiting.back().dialogs.size()) {
            x = waiting.back().dialogs[waiting.back().next++];
            x->shown = true;
        } else {
            ADD_FAILURE() << "a dialog that no step expected: " << describe(w);
        }
        // Posted, so that the steps run inside the dialog's own event loop, in order with
        // everything the showing queued, whatever the load of the machine.
        ++queued;
        QMetaObject::invokeMethod(
            this,
            [this, x, dialog]() {
                --queued;
                if (x && !x->abandoned) {
                    run(*x, dialog);
                } else if (dialog && dialog->isVisible()) {
                    closeLeft(dialog);
                }
            },
            Qt::QueuedConnection);
    }

    static void run(Expectation& x, const QPointer<QWidget>& dialog) {
        if (dialog && dialog->isVisible()) {
            const std::string what = describe(dialog);
            if (!reactivate(dialog)) {
                ADD_FAILURE() << "the dialog did not become active within " << kWindowWait
                              << " ms: " << what;
            } else {
                x.steps(dialog);
            }
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open after its steps: " << what;
                closeLeft(dialog);
            }
        } else {
            ADD_FAILURE() << "the dialog closed before its steps could run";
        }
        x.finished = true;
    }
};

ModalDriver& driver() {
    static ModalDriver* d = [] {
        auto* created = new ModalDriver;
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return *d;
}

}  // namespace

void installModalDriver() {
    driver();
}

void whenModal(const std::function<void(QWidget*)>& steps, const std::function<void()>& open) {
    whenModals({steps}, open);
}

void whenModals(const std::vector<std::function<void(QWidget*)>>& steps,
                const std::function<void()>& open) {
    ModalDriver& d = driver();
    Group group;
    for (const auto& s : steps) {
        group.dialogs.push_back(std::make_shared<Expectation>());
        group.dialogs.back()->steps = s;
    }
    const Group expected = group;
    d.waiting.push_back(std::move(group));
    open();
    d.waiting.pop_back();
    for (size_t i = 0; i < expected.dialogs.size(); ++i) {
        Expectation& x = *expected.dialogs[i];
        if (!x.shown) {
            ADD_FAILURE() << "expected dialog " << i + 1 << " of " << expected.dialogs.size()
                          << " never came";
        } else if (!x.finished) {
            x.abandoned = true;
            ADD_FAILURE() << "dialog " << i + 1
                          << " was still waiting for its steps when the action returned";
        }
    }
}

bool reactivate(QWidget* window) {
    const QPointer<QWidget> w(window);
    if (!w || !w->isVisible()) {
        return false;
    }
    w->activateWindow();
    return QTest::qWaitFor([&w]() { return !w || w->isActiveWindow(); }, kWindowWait) && w;
}

void expectNothingLeftOpen() {
    ModalDriver& d = driver();
    if (!d.waiting.empty()) {
        ADD_FAILURE() << d.waiting.size() << " expected dialog(s) still waiting";
        d.waiting.clear();
    }
    if (d.queued != 0) {
        ADD_FAILURE() << "steps on a dialog were left pending";
        QCoreApplication::sendPostedEvents(&d);
    }
    if (QWidget* m = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a modal dialog was left open: " << describe(m);
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible()) {
            ADD_FAILURE() << "a window was left open: " << describe(w);
            closeLeft(w);
        }
        for (QTimer* t : w->findChildren<QTimer*>()) {
            if (t->isActive()) {
                ADD_FAILURE() << "a timer was left running in " << describe(w);
                t->stop();
            }
        }
    }
    for (QTimer* t : QCoreApplication::instance()->findChildren<QTimer*>()) {
        if (t->isActive()) {
            ADD_FAILURE() << "a timer was left running in the application";
            t->stop();
        }
    }
}

}  // namespace zborn::test
