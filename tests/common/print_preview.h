#pragma once

// Finding the print preview a print opened, for tests of printouts.

#include "platform/report_preview.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace fixture {

// The preview showing now, or the one that shows within `waitMs` while events run;
// null when none does (0 looks once and runs no events). A preview that was closed
// but not yet deleted does not count; one given a parent window is found as well.
inline report::ReportPreview* nextPreview(int waitMs = 3000) {
    const auto shown = [] {
        report::ReportPreview* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::ReportPreview*>(top); p && p->isVisible()) found = p;
        if (!found)
            for (QWidget* w : QApplication::allWidgets())
                if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible()) return p;
        return found;
    };
    report::ReportPreview* preview = shown();
    for (int waited = 0; !preview && waited < waitMs; waited += 10) {
        QTest::qWait(10);
        preview = shown();
    }
    return preview;
}

}  // namespace fixture
