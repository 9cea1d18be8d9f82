// The database tools' grey windows: their controls read in the Tahoma the window sets,
// the face their captions are laid out for.

#include "database/frmVORDBCompatta.h"
#include "database/frmVORDBFind.h"
#include "database/frmVORDBJoin.h"
#include "database/frmVORDBRiepilogo.h"
#include "database/frmVORMoviClear.h"
#include "platform/prompt_double.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Builds each window in turn, shows it and checks that its visible labels, buttons and line edits
// resolve to Tahoma, apart from those set in the face its case exempts.
TEST(GreyToolWindows, EveryControlReadsInTheWindowsTahoma) {
    struct Case {
        const char* name;
        // A factory rather than a widget, so each window is built inside the loop, after the state
        // reset and under the scripted prompt.
        std::function<std::unique_ptr<QWidget>()> make;
        QString otherFace;  // a face the design gives some controls of their own
    };
    const Case cases[] = {
        {"frmVORMoviClear", [] { return std::make_unique<frmVORMoviClear>(); }, {}},
        {"frmVORDBCompatta", [] { return std::make_unique<frmVORDBCompatta>(); }, {}},
        {"frmVORDBJoin", [] { return std::make_unique<frmVORDBJoin>(); }, {}},
        {"frmVORDBFind", [] { return std::make_unique<frmVORDBFind>(); }, {}},
        {"frmVORDBRiepilogo", [] { return std::make_unique<frmVORDBRiepilogo>(); }, QStringLiteral("Arial")},  // its counters
    };
    support::Ambiente::resetState();
    prompt::ScriptedPrompt scripted;  // the summary's box without an account
    prompt::ScriptedPrompt::Installer use{scripted};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> w = c.make();
        w->show();
        QApplication::processEvents();
        int seen = 0;
        for (QWidget* control : w->findChildren<QWidget*>()) {
            if (!control->isVisible() || (!qobject_cast<QLabel*>(control) && !qobject_cast<QAbstractButton*>(control) &&
                                          !qobject_cast<QLineEdit*>(control)))
                continue;
            // Compares the requested family, so the exemption holds even where Arial is missing
            // and another face is substituted.
            if (!c.otherFace.isEmpty() && control->font().family() == c.otherFace) continue;
            ++seen;
            // fontInfo() gives the face actually matched, not the one asked for, so a substituted
            // Tahoma fails too.
            EXPECT_EQ(control->fontInfo().family(), QStringLiteral("Tahoma"))
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
        // Keeps a window from passing with nothing checked: at least three controls must reach the
        // comparison, exempted ones not counted.
        EXPECT_GT(seen, 2);
        w->close();
    }
}
