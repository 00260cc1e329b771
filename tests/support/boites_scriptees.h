#pragma once
// Scripted message boxes: a test states, in order, each box it expects (kind and exact
// text) and the answer to give. A box that was not expected, or one with another kind or
// text, fails the test; so does an expected box that never came.

#include "platform/boites.h"

#include <deque>
#include <vector>

class boites_scriptees : public boites::repondeur
{
public:
    boites_scriptees();  // installs itself
    ~boites_scriptees() override; // puts the previous responder back, checks nothing is left

    boites_scriptees &attend(boites::genre type, const QString &texte,
                             boites::reponse reponse = boites::reponse::ok);

    boites::reponse repond(const boites::boite &b) override;

    // Every box shown, expected or not, in order.
    const std::vector<boites::boite> &vues() const { return vues_; }

private:
    struct attendue { boites::genre type; QString texte; boites::reponse reponse; };
    std::deque<attendue> attendues_;
    std::vector<boites::boite> vues_;
    boites::repondeur *precedent_ = nullptr;
};

// Answers every box with OK ("Oui" to a question) and keeps them: the tests that fail the
// disk on purpose look at the kind of box rather than at each step's text.
class boites_acceptees : public boites::repondeur
{
public:
    boites_acceptees() { precedent_ = boites::installe_repondeur(this); }
    ~boites_acceptees() override { boites::installe_repondeur(precedent_); }
    boites::reponse repond(const boites::boite &b) override
    {
        vues.push_back(b);
        return b.type == boites::genre::question ? boites::reponse::oui : boites::reponse::ok;
    }
    std::vector<boites::boite> vues;

private:
    boites::repondeur *precedent_ = nullptr;
};
