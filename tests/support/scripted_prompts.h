/*
 * Each message box takes the front of messageAnswers and each file dialog the front of
 * fileAnswers, so a test queues answers in the order the program will ask. An empty queue gives OK
 * or a cancel. Every question is kept before it is answered: messages holds text, kind and
 * caption. dialogs and dialogFilters grow together, one entry per file dialog, so the same index
 * pairs a design with its filters.
 */
#pragma once

#include "runtime/prompts.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

// Answers message boxes and file dialogs from a script and keeps what was
// asked. Installed for as long as it lives.
class ScriptedPrompts final : public runtime::Prompts {
public:
    struct Message {
        QString text;
        runtime::MessageKind kind;
        QString caption;
    };

    ScriptedPrompts()
        : m_override(*this)
    {}

    std::deque<runtime::Answer> messageAnswers;                 // default: OK
    std::deque<std::optional<runtime::FileChoice>> fileAnswers; // default: cancel
    std::vector<Message> messages;
    std::vector<runtime::FileDialogDesign> dialogs;
    std::vector<QStringList> dialogFilters;

    runtime::Answer messageBox(QWidget *, const QString &text, runtime::MessageKind kind,
                               const QString &caption) override
    {
        messages.push_back({text, kind, caption});
        if (messageAnswers.empty())
            return runtime::Answer::Ok;
        const runtime::Answer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }

    std::optional<runtime::FileChoice> chooseFile(QWidget *, const runtime::FileDialogDesign &design,
                                                  const QStringList &nameFilters) override
    {
        dialogs.push_back(design);
        dialogFilters.push_back(nameFilters);
        std::optional<runtime::FileChoice> answer;
        if (!fileAnswers.empty()) {
            // swap moves the queued choice out and leaves an empty optional at the front, which
            // pop_front then drops.
            answer.swap(fileAnswers.front());
            fileAnswers.pop_front();
        }
        return answer;
    }

private:
    runtime::PromptsOverride m_override;
};
