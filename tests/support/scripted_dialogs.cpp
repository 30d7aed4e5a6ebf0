#include "support/scripted_dialogs.h"

ScriptedDialogs::ScriptedDialogs() { SetDialogs(this); }

ScriptedDialogs::~ScriptedDialogs() { SetDialogs(nullptr); }

void ScriptedDialogs::MsgBox(const QString& text, int style, const QString& title,
                             const QString& informative) {
  messages.push_back({text, style, title, informative});
  // Passes a copy, since a hook that opens another box grows messages and may move its elements.
  if (onMessage) onMessage(RecordedMessage(messages.back()));
}

int ScriptedDialogs::Question(const QString& text, const QString& informative,
                              const QStringList& buttons, const QString& title) {
  questions.push_back({text, informative, buttons, title});
  // A copy: the hook may ask further questions, which move the recorded ones.
  if (onQuestion) onQuestion(RecordedQuestion(questions.back()));
  // Checked after the hook, so an answer that onQuestion queues serves this same question.
  if (questionAnswers.empty()) return -1;
  const int answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

int ScriptedDialogs::ChooseItem(const QString& prompt, const QStringList& items,
                                const QString& title) {
  choices.push_back({prompt, items, title});
  if (itemAnswers.empty()) return -1;
  const int answer = itemAnswers.front();
  itemAnswers.pop_front();
  return answer;
}

int ScriptedDialogs::ChooseNumber(const QString& prompt, int minimum, int maximum,
                                  const std::function<QString(int)>& describe,
                                  const QString& title) {
  numbers.push_back({prompt, minimum, maximum, describe, title});
  if (numberAnswers.empty()) return -1;
  const int answer = numberAnswers.front();
  numberAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::ShowSave(const QString& filter, const QString& folder, const QString& name,
                                  const QString& prompt) {
  // Folder and name become one path: "/tmp" and "a.bin" are kept as "/tmp/a.bin", an empty folder
  // gives "/a.bin".
  saves.push_back({filter, folder + QLatin1Char('/') + name, prompt});
  if (saveAnswers.empty()) return QString();
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::InputBox(const QString& prompt, const QString& title) {
  prompts.push_back({prompt, title});
  if (inputAnswers.empty()) return QString();
  QString answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

std::optional<QString> ScriptedDialogs::EditText(const QString& prompt, const QString& text, const QString& title) {
  prompts.push_back({prompt, title});
  editTexts.push_back(text);
  if (editAnswers.empty()) return std::nullopt;
  // A cancelled edit is an empty answer in the script.
  const bool cancelled = !editAnswers.front().has_value();
  const QString answer = editAnswers.front().value_or(QString());
  editAnswers.pop_front();
  if (cancelled) return std::nullopt;
  return answer;
}

bool ScriptedDialogs::ChooseImportOptions(ImportChoices& choices, const std::array<QRgb, 64>&) {
  importShown.push_back(choices);
  if (importAnswers.empty()) return true;
  const std::optional<ImportChoices> answer = importAnswers.front();
  importAnswers.pop_front();
  if (!answer) return false;
  choices = *answer;
  return true;
}

bool ScriptedDialogs::EditPreferences(Preferences& prefs) {
  preferencesShown.push_back(prefs);
  if (preferenceAnswers.empty()) return true;
  const std::optional<Preferences> answer = preferenceAnswers.front();
  preferenceAnswers.pop_front();
  if (!answer) return false;
  prefs = *answer;
  return true;
}

QString ScriptedDialogs::ShowOpen(const QString& filter, const QString& initDir) {
  opens.push_back({filter, initDir});
  if (openAnswers.empty()) return QString();
  QString answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails; informative is left
// out, as operator== ignores it too.
void PrintTo(const RecordedMessage& message, std::ostream* os) {
  *os << "{\"" << message.text.toStdString() << "\", " << message.style << ", \""
      << message.title.toStdString() << "\"}";
}
