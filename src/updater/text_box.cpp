#include "updater/text_box.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace updater {

QString TextBox::testo() const { return m_box->toPlainText(); }

void TextBox::aggiungi(const QString& text) {
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    // the box keeps its lines apart by paragraphs: CR LF is one line break
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    end.insertText(plain);
    m_box->setTextCursor(end);
    m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->maximum());
}

void TextBox::attendi() { QCoreApplication::processEvents(); }

}  // namespace updater
