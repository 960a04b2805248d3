#pragma once
// Helpers of the window tests: a user interface that records what it was
// told instead of showing message boxes, and answers for modal dialogs.

#include <QObject>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "QtUserInterface.h"

class TRecordingQtUserInterface : public TQtUserInterface {
public:
  void Warning(std::string_view text) override { messages.emplace_back(text); }
  void Error(std::string_view text) override { messages.emplace_back(text); }
  bool Question(std::string_view text) override {
    messages.emplace_back(text);
    return answer;
  }
  TAnswer YesNoCancel(std::string_view text) override {
    messages.emplace_back(text);
    return choice;
  }
  std::vector<std::string> messages;
  bool answer = false;
  TAnswer choice = TAnswer::No;
};

// Closes the next modal dialog that opens (the compatibility dialog, a message box).
void CloseNextModal();
// A click on the widget as the window system sends it: to its native
// window first, at the widget's place.
void ClickThroughWindow(QWidget* widget);
// Picks the file in the next file dialog that opens (replacing it, when it exists).
void AnswerNextFileDialog(const QString& file);

// Takes the URLs the program opens in the browser, for its life.
class TUrlCatcher : public QObject {
  Q_OBJECT
public:
  TUrlCatcher();
  ~TUrlCatcher() override;
  std::vector<QUrl> urls;
public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};
