// Focus changes handed to the program's handlers: a handler that deletes the widget taking
// the focus, or gives the focus elsewhere, ends that change for the handlers after it.

#include "common/doomed_widget.h"
#include "platform/focus_watch.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    QWidget* old;
    QWidget* now;
};

TEST(FocusWatch, AChangeEndsForTheLaterHandlersWhenAnEarlierOneDeletesOrMovesItsWidget) {
    enum class Earlier { Deletes, DeletesLater, MovesOn, LeavesIt };
    for (const Earlier earlier : {Earlier::Deletes, Earlier::DeletesLater, Earlier::MovesOn, Earlier::LeavesIt}) {
        SCOPED_TRACE(int(earlier));
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        auto* redirect = new fixture::FocusRedirect(&window);
        QPointer<QLineEdit> target = new fixture::DoomedLineEdit(&window);
        redirect->to = target;
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, other, redirect, target})
            layout->addWidget(w);
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), first);

        // Acts at the second report of the target's arrival: the one Qt gives once the
        // redirect's own focus change is over.
        int arrivals = 0;
        focuswatch::Watch before([&](QWidget*, QWidget* now) {
            if (!target || now != target || ++arrivals < 2)
                return;
            if (earlier == Earlier::Deletes) {
                delete target.data();
            } else if (earlier == Earlier::DeletesLater) {
                // a cell editor closed by a refusal, whose box then runs its event loop
                target->deleteLater();
                QEventLoop box;
                QTimer::singleShot(0, &box, &QEventLoop::quit);
                box.exec();
            }
            else if (earlier == Earlier::MovesOn)
                other->setFocus();  // the refusal gives the focus back elsewhere
        });
        std::vector<Seen> seen;
        focuswatch::Watch after([&](QWidget* old, QWidget* now) {
            // What a window's highlight rule does with the widget it is handed.
            if (now)
                (void)window.isAncestorOf(now);
            seen.push_back({old, now});
        });
        redirect->setFocus();

        const QWidget* t = target.data();
        // Qt reports the redirect's own move to the target first, then the change from
        // where it began, to the target again.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].old, redirect);
        switch (earlier) {
        case Earlier::Deletes:
            // Then only the focus leaving the target as it goes; never the target arriving.
            EXPECT_EQ(t, nullptr);
            EXPECT_EQ(seen[1].now, nullptr);
            break;
        case Earlier::DeletesLater:
            // Deleted once every handler has heard of the change, the target still there.
            EXPECT_EQ(seen[1].old, first);
            EXPECT_EQ(seen[1].now, t);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(target.isNull());
            break;
        case Earlier::MovesOn:
            // Then the move the earlier handler made; the change it overtook, never.
            EXPECT_EQ(seen[0].now, t);
            EXPECT_EQ(seen[1].now, other);
            break;
        case Earlier::LeavesIt:
            EXPECT_EQ(seen[0].now, t);
            EXPECT_EQ(seen[1].old, first);
            EXPECT_EQ(seen[1].now, t);
            break;
        }
    }
}

}  // namespace
