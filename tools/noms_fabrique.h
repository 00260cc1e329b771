/*
 * Holds constant tables from which the builders of a synthetic base draw, for instance, the names
 * of streets, hamlets and roads and the remarks on sections. The views point at literals, so they
 * stay valid for the whole run. Order and size count as much as the words: changing either can
 * give other names for the same seed. Array sizes are written by hand, and with too few names the
 * tail would be empty views that a draw could pick.
 */
#pragma once
// Names of the synthetic bases: communes, firms, streets, places and remarks, with the
// accents and apostrophes that Windows-1252 texts must carry through every file. Each fits
// the field it is written to (commune 25, firm 10, dressing text 27 characters).

#include <QStringView>
#include <array>

namespace noms_fabrique {

// Saint-Michel-Mont-Mercure uses all 25 characters. decoupe_territoire makes at most 70 communes
// (10 columns by 7 rows from 21 000 sections on), as many as there are names here.
inline constexpr std::array<QStringView, 70> communes{
    u"Saint-Étienne-des-Prés", u"La Châtaigneraie", u"Bréhémont", u"Mézières-en-Gâtine",
    u"Les Épesses", u"Château-Guibert", u"Sainte-Hermine", u"Pouzauges", u"Vouvant",
    u"La Réorthe", u"Bazoges-en-Pareds", u"Saint-Prouant", u"Réaumur", u"Cezais", u"Antigny",
    u"Bourneau", u"Thouarsais-Bouildroux", u"Mouilleron-Saint-Germain", u"Le Boupère",
    u"Chavagnes-les-Redoux", u"Monsireigne", u"Sérigné", u"L'Hermenault", u"Saint-Cyr-des-Gâts",
    u"Marillet", u"Puy-de-Serre", u"Saint-Hilaire-de-Voust", u"La Tardière", u"Loge-Fougereuse",
    u"Saint-Maurice-le-Girard", u"Fontenay-le-Comte", u"Ménomblet", u"Saint-Mesmin",
    u"La Flocellière", u"Saint-Michel-Mont-Mercure", u"Les Châtelliers", u"Saint-Paul-en-Pareds",
    u"Tallud-Sainte-Gemme", u"Sainte-Cécile", u"Mareuil-sur-Lay", u"Bessay", u"Moutiers-sur-le-Lay",
    u"Péault", u"La Bretonnière", u"Corpe", u"Rosnay", u"Le Champ-Saint-Père",
    u"Saint-Vincent-sur-Graon", u"Angles", u"Grues", u"Saint-Denis-du-Payré", u"Triaize",
    u"Chaillé-les-Marais", u"Vouillé-les-Marais", u"Le Gué-de-Velluire", u"Maillé", u"Maillezais",
    u"Damvix", u"Liez", u"Bouillé-Courdault", u"Saint-Sigismond", u"Benet", u"Oulmes",
    u"Nieul-sur-l'Autise", u"Xanton-Chassenon", u"Saint-Pierre-le-Vieux", u"Faymoreau",
    u"Foussais-Payré", u"Mervent", u"Pissotte"};

inline constexpr std::array<QStringView, 12> entreprises{
    u"Bitumé 85", u"Enrobés SA", u"Routes Est", u"TP Gâtine", u"Pavéco", u"Sécher TP",
    u"Colasson", u"Eurobit", u"Chaussées", u"Goudron+", u"Terrassé", u"Asphaltée"};

inline constexpr std::array<QStringView, 6> genres_voies{
    u"Route", u"Chemin", u"Rue", u"Impasse", u"Allée", u"Chemin rural"};

// Each brings its own article, so a kind of street goes in front with one space. voie_de_desserte
// cuts the result at 24 characters: "Impasse de la Croix Brûlée" has 26 and becomes "Impasse de la
// Croix Brûl".
inline constexpr std::array<QStringView, 30> destinations{
    u"de la Forêt", u"de l'Église", u"du Moulin", u"des Prés Fleuris", u"du Château d'Eau",
    u"des Écoles", u"de la Noë", u"des Vergers", u"du Bois Fériaud", u"de la Fontaine",
    u"du Pâtis", u"de la Croix Brûlée", u"des Sèvres", u"du Lavoir", u"de la Métairie",
    u"des Chênes", u"du Pré Neuf", u"de la Barrière", u"des Côteaux", u"du Bourg",
    u"de la Gâtine", u"de l'Étang", u"du Calvaire", u"des Genêts", u"de la Poste", u"du Stade",
    u"des Tilleuls", u"de la Cure", u"du Prieuré", u"des Forges"};

// de_lieu matches the leading "Le ", "Les ", "La " or "L'" exactly, capital included, so "Le
// Plessis" gives "Chemin du Plessis". "Ch. de la Grande Métairie" still has 25 characters and
// loses its last letter.
inline constexpr std::array<QStringView, 24> lieux_dits{
    u"La Grande Métairie", u"Le Pré-Neuf", u"Les Côteaux", u"La Noë Bréchet", u"Le Bois Fériaud",
    u"La Bergerie", u"Les Ouches", u"L'Aubépine", u"La Touche", u"Le Moulin à Vent", u"Les Pâtis",
    u"La Févrie", u"Le Chêne Vert", u"La Bréjonnière", u"Les Loges", u"La Garenne", u"Le Plessis",
    u"La Bûcherie", u"Les Égaux", u"La Vallée", u"Le Bignon", u"La Goupillère", u"Les Rochettes",
    u"L'Étang Neuf"};

// Comments of sections other than a sheet's first.
inline constexpr std::array<QStringView, 14> remarques{
    u"Carrefour", u"Pont", u"École", u"Entrée d'agglomération", u"Virage dangereux",
    u"Nid de poule", u"Fissures longitudinales", u"Arrêt de car", u"Passage à niveau",
    u"Ralentisseur", u"Fossé comblé", u"Busage à reprendre", u"Accotement érodé",
    u"Fin de revêtement"};

// Towns outside the community that its roads lead to.
inline constexpr std::array<QStringView, 10> villes_voisines{
    u"Fontenay-le-Comte", u"Niort", u"Cholet", u"Parthenay", u"Bressuire", u"Luçon",
    u"La Roche-sur-Yon", u"Chantonnay", u"Coulonges", u"Secondigny"};

// Rivers across the territory, then the streams that flow into them.
inline constexpr std::array<QStringView, 4> rivieres{
    u"La Sèvre Nantaise", u"Le Lay", u"La Vendée", u"L'Autise"};
inline constexpr std::array<QStringView, 12> ruisseaux{
    u"Ruisseau du Moulin", u"Ruisseau de la Noë", u"Le Grand Fossé", u"Ruisseau des Prés",
    u"La Smagne", u"Le Petit Lay", u"Ruisseau de l'Étang", u"La Mère", u"Le Loing",
    u"Ruisseau des Forges", u"La Longèves", u"Le Marillet"};

// Its 26 characters fit a dressing text (27) but would overflow a commune field (25).
inline constexpr QStringView nom_communaute = u"Communauté du Bocage Sèvre";

} // namespace noms_fabrique
