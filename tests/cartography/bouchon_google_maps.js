// Stand-in for the online map library, loaded by the web map page in a headless browser
// without any network. It takes the page's calls as the library would (a map, polylines with
// their listeners, markers, an info window, controls), then plays the user: it passes the
// mouse over every polyline and chooses every road of the list. What the page asked for is
// written at the end of the body as JSON in <pre id="releve_bouchon">, so that the browser's
// --dump-dom shows it to the test.
(function () {
  "use strict";

  var releve = {
    adresse: {},
    erreurs: [],
    cartes: [],
    polylignes: [],
    marqueurs: [],
    centres: [],
    infos: [],
    controles: {},
  };
  window.addEventListener("error", function (e) {
    releve.erreurs.push(String(e.message));
  });

  var script = document.currentScript;
  if (script) {
    var parametres = new URL(script.src).searchParams;
    ["v", "key", "callback"].forEach(function (cle) {
      releve.adresse[cle] = parametres.get(cle);
    });
  }

  var ControlPosition = {
    TOP_LEFT: "TOP_LEFT",
    TOP_CENTER: "TOP_CENTER",
    TOP_RIGHT: "TOP_RIGHT",
    LEFT_TOP: "LEFT_TOP",
    LEFT_CENTER: "LEFT_CENTER",
    RIGHT_TOP: "RIGHT_TOP",
    RIGHT_CENTER: "RIGHT_CENTER",
    BOTTOM_CENTER: "BOTTOM_CENTER",
  };

  function LatLng(lat, lng) {
    this.lat_ = lat;
    this.lng_ = lng;
  }
  LatLng.prototype.lat = function () { return this.lat_; };
  LatLng.prototype.lng = function () { return this.lng_; };

  // A point as the library takes it: a LatLng or a {lat, lng} literal of two numbers.
  function point(p) {
    var q = p instanceof LatLng ? { lat: p.lat(), lng: p.lng() } : { lat: p.lat, lng: p.lng };
    if (typeof q.lat !== "number" || typeof q.lng !== "number" || !isFinite(q.lat) || !isFinite(q.lng))
      throw new Error("point refusé : " + JSON.stringify(p));
    return q;
  }

  function avec_ecouteurs(objet) {
    objet.ecouteurs_ = {};
    objet.addListener = function (nom, fonction) {
      (this.ecouteurs_[nom] = this.ecouteurs_[nom] || []).push(fonction);
      return { remove: function () {} };
    };
    objet.declenche_ = function (nom, evenement) {
      var self = this;
      (this.ecouteurs_[nom] || []).forEach(function (f) { f.call(self, evenement); });
    };
  }

  // The controls at a position: the library moves each element pushed into the map's frame.
  function Controles(carte, position) {
    this.push = function (element) {
      if (!(element instanceof Element))
        throw new Error("contrôle sans élément en " + position);
      carte.cadre_.appendChild(element);
      (releve.controles[position] = releve.controles[position] || []).push(element.id || element.firstChild && element.firstChild.id || element.tagName);
    };
  }

  function Map(element, options) {
    if (!(element instanceof Element))
      throw new Error("carte sans élément");
    avec_ecouteurs(this);
    this.options_ = Object.assign({}, options);
    this.centre_ = point(options.center);
    this.cadre_ = element;
    this.controls = {};
    for (var cle in ControlPosition)
      this.controls[ControlPosition[cle]] = new Controles(this, ControlPosition[cle]);
    releve.cartes.push({ element: element.id, zoom: options.zoom, type: options.mapTypeId });
    carte = this;
  }
  Map.prototype.setCenter = function (p) {
    this.centre_ = point(p);
    releve.centres.push(this.centre_);
    this.declenche_("center_changed");
  };
  Map.prototype.getCenter = function () { return new LatLng(this.centre_.lat, this.centre_.lng); };
  Map.prototype.setOptions = function (options) { Object.assign(this.options_, options); };
  var carte = null;

  function Polyline(options) {
    avec_ecouteurs(this);
    this.options_ = options;
    this.chemin_ = options.path.map(point);
    this.carte_ = null;
    releve.polylignes.push(this);
  }
  Polyline.prototype.setMap = function (m) { this.carte_ = m; };

  function Marker(options) {
    this.options_ = options;
    this.position_ = point(options.position);
    this.carte_ = options.map || null;
    releve.marqueurs.push(this);
  }
  Marker.prototype.setMap = function (m) { this.carte_ = m; };

  // The content is kept as given: a text node stays a text node in the DOM.
  function InfoWindow() {
    this.contenu_ = null;
    this.position_ = null;
  }
  InfoWindow.prototype.setContent = function (c) { this.contenu_ = c; };
  InfoWindow.prototype.setPosition = function (p) { this.position_ = point(p); };
  InfoWindow.prototype.open = function (m) {
    var c = this.contenu_;
    var boite = document.createElement("div");
    boite.className = "info_bouchon";
    if (c instanceof Node)
      boite.appendChild(c);
    else
      boite.innerHTML = String(c); // as the library does with a string: markup would show up here
    document.body.appendChild(boite);
    releve.infos.push({
      texte_seul: c instanceof Text,
      texte: boite.textContent,
      elements: boite.querySelectorAll("*").length,
      sur_carte: m === carte,
    });
  };

  function Size(largeur, hauteur) {
    this.width = largeur;
    this.height = hauteur;
  }

  window.google = {
    maps: {
      Map: Map,
      Polyline: Polyline,
      Marker: Marker,
      InfoWindow: InfoWindow,
      LatLng: LatLng,
      Size: Size,
      ControlPosition: ControlPosition,
      version: "bouchon",
    },
  };

  function essaie(nom, travail) {
    try {
      travail();
    } catch (e) {
      releve.erreurs.push(nom + " : " + (e && e.stack ? e.stack : String(e)));
    }
  }

  var rappel = window[releve.adresse.callback];
  if (typeof rappel !== "function")
    releve.erreurs.push("pas de fonction de rappel « " + releve.adresse.callback + " »");
  else
    essaie("rappel", rappel);

  // The user: the mouse over each polyline, then each road of the list.
  releve.polylignes.forEach(function (ligne, i) {
    essaie("survol " + i, function () {
      ligne.declenche_("mouseover", { latLng: new LatLng(ligne.chemin_[0].lat, ligne.chemin_[0].lng) });
    });
  });
  var liste = document.getElementById("item_evenements");
  var options = [];
  if (liste) {
    Array.prototype.forEach.call(liste.children, function (o) {
      options.push({ balise: o.tagName, valeur: o.value, texte: o.textContent });
    });
    Array.prototype.forEach.call(liste.options, function (o) {
      essaie("choix " + o.value, function () {
        liste.value = o.value;
        liste.dispatchEvent(new Event("change"));
      });
    });
  }

  var banniere = document.getElementById("Libelle_MO");
  var resume = {
    adresse: releve.adresse,
    erreurs: releve.erreurs,
    cartes: releve.cartes,
    polylignes: releve.polylignes.map(function (l) {
      return {
        couleur: l.options_.strokeColor,
        opacite: l.options_.strokeOpacity,
        epaisseur: l.options_.strokeWeight,
        geodesique: l.options_.geodesic,
        chemin: l.chemin_,
        sur_carte: l.carte_ !== null && l.carte_ === carte,
        survols: (l.ecouteurs_.mouseover || []).length,
      };
    }),
    marqueurs: releve.marqueurs.filter(function (m) { return m.carte_ !== null; }).map(function (m) {
      return {
        position: m.position_,
        icone: m.options_.icon ? m.options_.icon.url : null,
        sur_carte: m.carte_ === carte,
      };
    }),
    centres: releve.centres,
    infos: releve.infos,
    controles: releve.controles,
    options: options,
    banniere: banniere ? banniere.textContent : null,
    scripts: document.scripts.length,
    balises: Array.prototype.map.call(document.querySelectorAll("*"), function (e) { return e.tagName; }),
    intrus: document.querySelectorAll("[id=intrus],b").length,
  };
  var sortie = document.createElement("pre");
  sortie.id = "releve_bouchon";
  sortie.textContent = JSON.stringify(resume);
  document.body.appendChild(sortie);
})();
