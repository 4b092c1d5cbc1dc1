#pragma once
// Every message, question and input box of the program goes through Dialogs, so that windows can
// be driven headless: the real service shows Qt dialogs with Turkish buttons, the scripted one
// records every text and answers from a script.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <optional>

namespace tavro::widgets {

enum class MessageKind { Info, Warning, Error };

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A message box with "Tamam".
    virtual void message(const QString& text, MessageKind kind = MessageKind::Info) = 0;
    // A question with "Evet" / "Hayır"; true for "Evet".
    virtual bool confirm(const QString& question) = 0;
    // An input box; nullopt when cancelled. `password` hides the typed characters.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& initial = {}, bool password = false) = 0;
    // A file to open (`save` false) or to save; empty when cancelled. `filter` is a list of
    // "Caption (*.ext)" entries separated by ";;".
    virtual QString fileName(const QString& title, const QString& filter, bool save) = 0;

    // The service in use: the one installed last, else the Qt one.
    static Dialogs& instance();
    // Installs `d` (not owned); nullptr returns to the Qt service.
    static void install(Dialogs* d);
};

// The Qt dialogs. Works only with a QApplication.
class QtDialogs : public Dialogs {
  public:
    void message(const QString& text, MessageKind kind) override;
    bool confirm(const QString& question) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& initial, bool password) override;
    QString fileName(const QString& title, const QString& filter, bool save) override;
};

// For tests: records every shown text in order; answers questions and inputs from queues.
// An unscripted question answers "Hayır"; an unscripted input or file choice is cancelled.
class ScriptedDialogs : public Dialogs {
  public:
    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    void message(const QString& text, MessageKind kind) override;
    bool confirm(const QString& question) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& initial, bool password) override;
    QString fileName(const QString& title, const QString& filter, bool save) override;

    void answerFile(const QString& path) { m_files.push_back(path); }
    void answerConfirm(bool yes) { m_confirms.push_back(yes); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }

    QStringList shown;     // messages, questions, input prompts and file titles, in order
    QStringList messages;  // messages only
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

  private:
    std::deque<bool> m_confirms;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
};

// Shows the wait cursor for its lifetime (nothing without a GUI application).
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    bool m_active = false;
};

}  // namespace tavro::widgets
