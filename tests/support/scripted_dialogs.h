#pragma once
// A dialog service for tests: records every message and answers input boxes
// and file dialogs from queues (an empty queue answers as a cancel would).

#include <QString>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "display/dialogs.h"

struct RecordedMessage {
  QString text;
  int style;
  QString title;
  bool operator==(const RecordedMessage& other) const {
    return text == other.text && style == other.style && title == other.title;
  }
};

struct RecordedPrompt {
  QString prompt;
  QString title;
};

struct RecordedOpen {
  QString filter;
  QString initDir;
};

class ScriptedDialogs : public DialogService {
 public:
  // Installs itself as the service for its lifetime.
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  void MsgBox(const QString& text, int style, const QString& title) override;
  QString InputBox(const QString& prompt, const QString& title) override;
  QString ShowOpen(const QString& filter, const QString& initDir) override;

  std::deque<QString> inputAnswers;
  std::deque<QString> openAnswers;
  std::vector<RecordedMessage> messages;
  std::vector<RecordedPrompt> prompts;
  std::vector<RecordedOpen> opens;
  // Runs while a message box would be up, before MsgBox returns.
  std::function<void(const RecordedMessage&)> onMessage;
};

void PrintTo(const RecordedMessage& message, std::ostream* os);
