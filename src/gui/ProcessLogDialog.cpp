/*
 * Shows the shared processing log read-only, in a fixed-width font without wrapping. Clear empties
 * both the log object and the view; Close accepts the dialog.
 */
#include "ProcessLogDialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "QtUserInterface.h"

TProcessLogDialog::TProcessLogDialog(TProcessLog& log, QWidget* parent)
    : QDialog(parent), log_(log), text_(new QPlainTextEdit) {
  setWindowTitle("Processing Log");
  resize(640, 420);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setObjectName("LogMemo");
  for (const std::string& line : log_.Lines()) text_->appendPlainText(FromCore(line));
  // The log opens at the start of its lines (appending leaves it scrolled to the last line's end).
  text_->moveCursor(QTextCursor::End);
  // The cursor goes to the start of the last line, and the horizontal scroll is reset so long
  // lines open at their left edge.
  text_->moveCursor(QTextCursor::StartOfLine);
  text_->horizontalScrollBar()->setValue(0);
  auto* clear = new QPushButton("Clear");
  auto* close = new QPushButton("Close");
  connect(clear, &QPushButton::clicked, this, [this] {
    // Clears the shared log itself, not only this view, so later openings start empty too.
    log_.Clear();
    text_->clear();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(clear);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
}
