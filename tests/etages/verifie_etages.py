#!/usr/bin/env python3
"""Holds the includes of src/ to its floors.

platform -> base -> core -> the subsystems -> app: a file may include a header of its own
folder or of a folder on a lower floor. Between two subsystems an include is allowed only in the
direction the including folder's CMakeLists.txt states on its line "# Uses subsystems: ...".

    verifie_etages.py SRC     checks the tree SRC, prints each include that runs back up
    verifie_etages.py --essai checks the checker on a small tree it makes, with one fault of each kind
"""
import os
import re
import sys
import tempfile

ETAGES = [["platform"], ["base"], ["core"], ["queries", "sheets", "cartography", "utility"], ["app"]]
ETAGE = {dossier: n for n, dossiers in enumerate(ETAGES) for dossier in dossiers}
SOUS_SYSTEMES = set(ETAGES[3])
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/[^"]+"')
USAGE = re.compile(r"^#\s*Uses subsystems:\s*(.*)$")


def sous_systemes_permis(racine, dossier):
    """The subsystems `dossier` states it uses, or None when its CMakeLists.txt says nothing."""
    chemin = os.path.join(racine, dossier, "CMakeLists.txt")
    if not os.path.exists(chemin):
        return None
    with open(chemin, encoding="utf-8") as f:
        for ligne in f:
            m = USAGE.match(ligne.strip())
            if m:
                noms = re.split(r"[\s,]+", m.group(1).split("(")[0].split(".")[0].strip())
                return {n for n in noms if n and n != "none"}
    return None


def fautes(racine):
    resultat = []
    permis = {}
    for dossier in sorted(os.listdir(racine)):
        if not os.path.isdir(os.path.join(racine, dossier)):
            continue
        if dossier not in ETAGE:
            resultat.append(f"{dossier}/: folder on no floor (add it to the floors of this check)")
        elif dossier in SOUS_SYSTEMES:
            p = sous_systemes_permis(racine, dossier)
            if p is None:
                resultat.append(f"{dossier}/CMakeLists.txt: no line '# Uses subsystems: ...'")
                p = set()
            for autre in sorted(p - SOUS_SYSTEMES):
                resultat.append(f"{dossier}/CMakeLists.txt: '{autre}' is not a subsystem")
            permis[dossier] = p & SOUS_SYSTEMES
    for a, utilises in sorted(permis.items()):
        for b in sorted(utilises):
            if a in permis.get(b, set()) and a < b:
                resultat.append(f"{a}/ and {b}/ each state that they use the other: one direction only")

    for chemin_dossier, _, fichiers in sorted(os.walk(racine)):
        for nom in sorted(fichiers):
            if not nom.endswith((".h", ".cpp")):
                continue
            chemin = os.path.join(chemin_dossier, nom)
            relatif = os.path.relpath(chemin, racine)
            dossier = relatif.split(os.sep)[0]
            if dossier not in ETAGE:
                continue
            with open(chemin, encoding="utf-8", errors="replace") as f:
                for numero, ligne in enumerate(f, 1):
                    m = INCLUDE.match(ligne)
                    if not m or m.group(1) not in ETAGE or m.group(1) == dossier:
                        continue
                    cible = m.group(1)
                    if ETAGE[cible] < ETAGE[dossier]:
                        continue
                    if ETAGE[cible] == ETAGE[dossier] and cible in permis.get(dossier, set()):
                        continue
                    if ETAGE[cible] > ETAGE[dossier]:
                        raison = f"{dossier}/ stands below {cible}/"
                    else:
                        raison = f"{dossier}/CMakeLists.txt does not state that it uses {cible}/"
                    inclus = ligne.strip().split('"')[1]
                    resultat.append(f"{relatif}:{numero}: includes {inclus}: {raison}")
    return resultat


def essai():
    """The checker must see an include that climbs, a sibling include the wrong way round and a
    folder that stands on no floor, and must pass a tree that keeps to the rules."""
    with tempfile.TemporaryDirectory() as racine:
        def ecrit(chemin, texte):
            os.makedirs(os.path.dirname(os.path.join(racine, chemin)), exist_ok=True)
            with open(os.path.join(racine, chemin), "w", encoding="utf-8") as f:
                f.write(texte)
        ecrit("platform/a.h", '#include "platform/b.h"\n')
        ecrit("core/c.cpp", '#include "base/d.h"\n#include "platform/a.h"\n')
        ecrit("queries/CMakeLists.txt", "# Uses subsystems: none.\n")
        ecrit("sheets/CMakeLists.txt", "# Uses subsystems: queries (the print preview).\n")
        ecrit("sheets/e.cpp", '#include "queries/f.h"\n')
        ecrit("cartography/CMakeLists.txt", "# Uses subsystems: sheets, queries\n")
        ecrit("utility/CMakeLists.txt", "# Uses subsystems: none\n")
        ecrit("app/g.cpp", '#include "sheets/e.h"\n#include "utility/h.h"\n')
        if fautes(racine):
            print("the checker refuses a tree that keeps to the rules:", *fautes(racine), sep="\n  ")
            return 1
        ecrit("base/i.h", '#include "core/c.h"\n')
        ecrit("queries/j.cpp", '#include "sheets/e.h"\n')
        ecrit("divers/k.cpp", "\n")
        trouvees = fautes(racine)
        attendues = ["base/i.h:1: includes core/c.h: base/ stands below core/",
                     "queries/j.cpp:1: includes sheets/e.h: queries/CMakeLists.txt does not state that it uses sheets/",
                     "divers/: folder on no floor (add it to the floors of this check)"]
        if sorted(trouvees) != sorted(attendues):
            print("expected:", *attendues, "found:", *trouvees, sep="\n  ")
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--essai"]:
        return essai()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    trouvees = fautes(sys.argv[1])
    for faute in trouvees:
        print(faute)
    if trouvees:
        print(f"{len(trouvees)} include(s) or statement(s) against the floors of src/")
    return 1 if trouvees else 0


if __name__ == "__main__":
    sys.exit(main())
