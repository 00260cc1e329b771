/*
 * Plays a test's script of expected boxes: attend appends to a queue, repond takes from its front,
 * and the destructor reports whatever remains. The object is the installed responder from
 * construction to destruction, so nested responders must end in reverse order of their making.
 */
#include "boites_scriptees.h"

#include <gtest/gtest.h>

namespace {

const char *nom_genre(boites::genre type)
{
    switch (type) {
    case boites::genre::message: return "message";
    case boites::genre::erreur: return "erreur";
    case boites::genre::avertissement: return "avertissement";
    case boites::genre::information: return "information";
    case boites::genre::question: return "question";
    }
    return "?";
}

} // namespace

boites_scriptees::boites_scriptees() { precedent_ = boites::installe_repondeur(this); }

boites_scriptees::~boites_scriptees()
{
    boites::installe_repondeur(precedent_);
    for (const attendue &a : attendues_)
        ADD_FAILURE() << "boîte attendue jamais montrée: " << nom_genre(a.type) << " \""
                      << a.texte.toStdString() << "\"";
}

boites_scriptees &boites_scriptees::attend(boites::genre type, const QString &texte,
                                           boites::reponse reponse)
{
    attendues_.push_back({type, texte, reponse});
    return *this;
}

boites::reponse boites_scriptees::repond(const boites::boite &b)
{
    vues_.push_back(b);
    if (attendues_.empty()) {
        ADD_FAILURE() << "boîte inattendue: " << nom_genre(b.type) << " \""
                      << b.texte.toStdString() << "\"";
        // The failure is only recorded: the code under test still needs an answer to go on, and a
        // question gets the refusal.
        return b.type == boites::genre::question ? boites::reponse::non : boites::reponse::ok;
    }
    const attendue a = attendues_.front();
    attendues_.pop_front();
    // A box that differs still uses up its entry and gets that entry's answer, so the boxes after
    // it stay in step with the script.
    EXPECT_EQ(nom_genre(b.type), std::string(nom_genre(a.type))) << b.texte.toStdString();
    EXPECT_EQ(b.texte.toStdString(), a.texte.toStdString());
    return a.reponse;
}
