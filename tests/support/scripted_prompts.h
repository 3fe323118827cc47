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
        int flags;
        QString caption;
    };

    ScriptedPrompts()
        : m_override(*this)
    {}

    std::deque<int> messageAnswers;                             // default: OK
    std::deque<std::optional<runtime::FileChoice>> fileAnswers; // default: cancel
    std::vector<Message> messages;
    std::vector<runtime::FileDialogDesign> dialogs;
    std::vector<QStringList> dialogFilters;

    int messageBox(QWidget *, const QString &text, int flags, const QString &caption) override
    {
        messages.push_back({text, flags, caption});
        if (messageAnswers.empty())
            return runtime::kAnswerOk;
        const int answer = messageAnswers.front();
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
            answer.swap(fileAnswers.front());
            fileAnswers.pop_front();
        }
        return answer;
    }

private:
    runtime::PromptsOverride m_override;
};
