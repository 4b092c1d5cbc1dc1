#pragma once
// A database failure. text() is the server's (or SQLite's) own message, unchanged, so that the
// user sees what the database said.
#include "kit/os/apperror.h"

namespace tavro::sql {

class SqlError : public AppError {
  public:
    explicit SqlError(QString text, QString statement = {})
        : AppError(std::move(text)), m_statement(std::move(statement)) {}
    // The statement that failed, as the client sent it (may be empty).
    const QString& statement() const noexcept { return m_statement; }

  private:
    QString m_statement;
};

}  // namespace tavro::sql
