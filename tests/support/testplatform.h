#pragma once
// A platform for tests: records every message and question, answers the
// questions from a queue and hands out prepared file names.

#include "platform/coreplatform.h"

#include <QQueue>
#include <QRandomGenerator>
#include <QStringList>

namespace quarvo::test {

class TestPlatform : public CorePlatform {
public:
    QStringList messages;
    QList<MessageIcon> icons;
    QStringList questions;
    QQueue<bool> answers;         // answers in order; No once they run out
    QQueue<QString> saveNames;    // names returned by the Save dialog; empty = cancel
    QStringList filters;
    QStringList shownFiles;
    QStringList helpTopics;
    QStringList statusTexts;
    QDate fixedToday = QDate(2026, 3, 14);

    void message(const QString& text, MessageIcon icon = MessageIcon::None) override
    {
        messages << text;
        icons << icon;
    }
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    QString chooseSaveFile(const FileFilter& filter) override
    {
        filters << filter.text;
        return saveNames.isEmpty() ? QString() : saveNames.dequeue();
    }
    QString chooseOpenFile(const FileFilter& filter) override { return chooseSaveFile(filter); }
    void showTextFile(const QString& path, bool) override { shownFiles << path; }
    QStringList printTitles;
    bool printAnswer = false;
    bool printImage(const QString& title, const QImage&) override
    {
        printTitles << title;
        return printAnswer;
    }
    void showHelpTopic(const QString&, const QString& topic) override { helpTopics << topic; }
    void setStatusText(const QString& text) override { statusTexts << text; }
    QDate today() const override { return fixedToday; }
    // The same sequence in every test run, and again after seedRandom().
    quint32 randomNumber() override { return random.generate(); }
    void seedRandom(quint32 seed) { random.seed(seed); }
    QRandomGenerator random{20261212};

    void clear()
    {
        messages.clear();
        icons.clear();
        questions.clear();
        answers.clear();
        statusTexts.clear();
    }
};

} // namespace quarvo::test
