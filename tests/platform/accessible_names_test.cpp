// Buttons that show a picture only are read out by a name.

#include "common/accessible_names.h"
#include "platform/date_picker.h"
#include "platform/report_preview.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(AccessibleNames, ThePreviewsPageButtonsAndTheCalendarArrowAreNamed) {
    report::ReportPreview preview(std::make_shared<report::Document>(), QStringLiteral("Prova"));
    datepicker::DTPicker picker;
    EXPECT_EQ(fixture::namelessButtons(preview), "");
    EXPECT_EQ(fixture::namelessButtons(picker), "");
    // The names are read through the accessibility interface, as a screen reader gets them, not
    // from the buttons' own properties. One exact Italian name is required too, because a name
    // that is merely present could still say the wrong thing.
    QStringList names;
    for (QToolButton* b : preview.findChildren<QToolButton*>())
        names << QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains(QStringLiteral("Pagina successiva"))) << names.join(", ").toStdString();
}

