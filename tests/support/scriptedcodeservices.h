#pragma once
// The outside code services for tests: answers come from queues, every call is recorded. An
// unscripted check refuses ("0" / 0); a queued error raises AppError with its text.
#include <QString>
#include <QStringList>
#include <deque>
#include <variant>

#include "kit/os/apperror.h"
#include "shell/codeservices.h"

namespace tavro::testing {

class ScriptedCodeServices : public shell::CodeServices {
  public:
    // The next answer of each call; an AppError raises instead.
    using Answer = std::variant<QString, int, AppError>;
    void answer(Answer a) { m_answers.push_back(std::move(a)); }

    QString SipKontrol2(const QString& code) override {
        calls << QStringLiteral("SipKontrol2(%1)").arg(code);
        return text(QStringLiteral("0"));
    }
    int TelekomTamamla(const QString& number, const QString& key, const QString& mode) override {
        calls << QStringLiteral("TelekomTamamla(%1,%2,%3)").arg(number, key, mode);
        if (m_answers.empty()) return 0;
        Answer a = std::move(m_answers.front());
        m_answers.pop_front();
        if (auto* e = std::get_if<AppError>(&a)) throw *e;
        if (auto* n = std::get_if<int>(&a)) return *n;
        return std::get<QString>(a).toInt();
    }
    QString SipTamamla(const QString& code, int campaignId) override {
        calls << QStringLiteral("SipTamamla(%1,%2)").arg(code).arg(campaignId);
        return text(QString());
    }
    QString PromosyonKodu(const QString& code) override {
        calls << QStringLiteral("PromosyonKodu(%1)").arg(code);
        return text(QString());
    }

    QStringList calls;

  private:
    QString text(const QString& unscripted) {
        if (m_answers.empty()) return unscripted;
        Answer a = std::move(m_answers.front());
        m_answers.pop_front();
        if (auto* e = std::get_if<AppError>(&a)) throw *e;
        if (auto* n = std::get_if<int>(&a)) return QString::number(*n);
        return std::get<QString>(a);
    }
    std::deque<Answer> m_answers;
};

}  // namespace tavro::testing
