#include "support/scripted_dialogs.h"

ScriptedDialogs::ScriptedDialogs() { SetDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() { SetDialogs(nullptr); }

void ScriptedDialogs::MsgBox(const QString& text, int style, const QString& title) {
  messages.push_back({text, style, title});
  if (onMessage) onMessage(messages.back());
}

QString ScriptedDialogs::InputBox(const QString& prompt, const QString& title) {
  prompts.push_back({prompt, title});
  if (inputAnswers.empty()) return QString();
  QString answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::ShowOpen(const QString& filter, const QString& initDir) {
  opens.push_back({filter, initDir});
  if (openAnswers.empty()) return QString();
  QString answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

void PrintTo(const RecordedMessage& message, std::ostream* os) {
  *os << "{\"" << message.text.toStdString() << "\", " << message.style << ", \""
      << message.title.toStdString() << "\"}";
}
