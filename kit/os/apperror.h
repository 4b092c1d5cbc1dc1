#pragma once
// Errors that travel up to the event-handler guard.
//
// AppError carries a text for the user (Turkish, or the database's own text); the guard shows it
// in a message box. Abort ends an action silently: the guard swallows it.
#include <QString>
#include <exception>

namespace tavro {

class AppError : public std::exception {
  public:
    explicit AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    QString m_text;
    QByteArray m_utf8;
};

class Abort : public std::exception {
  public:
    const char* what() const noexcept override { return "Abort"; }
};

}  // namespace tavro
