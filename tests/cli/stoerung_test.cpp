// The program under faults: passwords in the connection text never printed,
// schemas of another version refused by every command, rows no format can
// carry refused before anything is stored, and the database connection
// failing around the save's COMMIT on both engines.
#include <gtest/gtest.h>

#include "cli/befehle.h"
#include "host/verbindung.h"
#include "programm.h"
#include "testhost.h"

namespace gaeb::cli {
namespace {

using test::Lauf;
using host::Datenbankart;

// Every command that fails (and init and demo, which print the connection
// text) with a password in the connection text, in the URI's user info and
// as parameter: no output holds it, and every command refuses a database
// without schema, of an older and of a newer version.
TEST(Passwort, NoOutputOfAnyCommandShowsIt) {
  test::Programmordner o("passwort");
  std::string text = test::NeueDatenbank(host::Datenbankart::Postgres);
  text.replace(text.find("gaeb@"), 5, "gaeb:Geheim1x@");
  o.db = text + "&password=Geheim2y";
  const std::string zeilen = "import-rows '" GAEB_EXAMPLES "/kita-rohbau.json' --type 1",
                    export_ = "export --type 1 --number 1 --format 90 --out '" + (o.ordner / "a.d83").string() + "'";
  const std::string alle[] = {"locks list", "show --type 1 --number 1", zeilen, export_, "settings get A B"};
  std::string ausgabe;
  auto lauf = [&](const std::string& befehl, int status, const std::string& grund) {
    Lauf l = o.Gaeb(befehl);
    EXPECT_EQ(l.status, status) << befehl << ": " << l.err;
    EXPECT_NE(l.err.find(grund), std::string::npos) << befehl << ": " << l.err;
    ausgabe += l.aus + l.err;
  };
  for (const std::string& b : alle) lauf(b, 1, "ist nicht eingerichtet");
  lauf("init", 0, "");
  auto v = host::ÖffneVerbindung(o.db);
  v->Ausführen("UPDATE Schemaversion SET Version = 1");
  for (const std::string& b : alle) lauf(b, 1, "hat Schemaversion 1; 'gaeb init'");
  v->Ausführen("UPDATE Schemaversion SET Version = 3");
  for (const std::string& b : alle) lauf(b, 1, "hat Schemaversion 3; dieses Programm kennt nur bis 2");
  lauf("init", 1, "Schemaversion 3");
  EXPECT_EQ(v->Ausführen("SELECT * FROM Belegkopfkolvar"), 0);  // nothing written into the newer schema
  v->Ausführen("UPDATE Schemaversion SET Version = 2");
  lauf("demo --out '" + (o.ordner / "demo").string() + "'", 0, "");
  // Texts the client library or the program cannot parse, quoting them.
  const std::string aufbau = text.substr(0, text.find('?'));
  for (const std::string& falsch : {text + "&password=Geheim2y&bogus=1", aufbau + "?password=Geh%zzeim2y",
                                    std::string("host=/nirgends password=Geheim3z dbname=x"),
                                    std::string("mysql://u:Geheim1x@h/x")}) {
    o.db = falsch;
    lauf("locks list", 1, "");
  }
  EXPECT_NE(ausgabe.find("***"), std::string::npos);
  for (const char* geheim : {"Geheim1x", "Geheim2y", "Geheim3z", "zzeim"})
    EXPECT_EQ(ausgabe.find(geheim), std::string::npos) << geheim << " in:\n" << ausgabe;
}

TEST(Passwort, PrintableConnectionTexts) {
  const std::pair<const char*, const char*> fälle[] = {
      {"postgresql://bau:s3cr%40t@server:5433/gaeb?sslmode=require&password=zwei",
       "postgresql://bau:***@server:5433/gaeb?sslmode=require&password=***"},
      {"postgres://bau@server/gaeb?pass%77ord=x&host=/run", "postgres://bau@server/gaeb?pass%77ord=***&host=/run"},
      {"host=h password = 'a \\' b' user=u", "host=h password = *** user=u"},
      {"sqlite:/tmp/pass:wort@x.db", "sqlite:/tmp/pass:wort@x.db"},
  };
  for (const auto& [ein, aus] : fälle) EXPECT_EQ(host::DruckbarerVerbindungstext(ein), aus);
  EXPECT_EQ(host::OhnePasswort("invalid percent-encoded token: \"s3cr%40t\"; s3cr@t",
                               "postgresql://bau:s3cr%40t@server/gaeb"),
            "invalid percent-encoded token: \"***\"; ***");
}


// A server setting added to the options of a test server's connection text.
std::string MitOption(const std::string& text, const std::string& name, const std::string& wert) {
  return text + (text.find("options=") != std::string::npos ? "%20" : "&options=") + "-c" + name + "%3D" + wert;
}

// What the database connection does around the save of an import.
enum class Störung { VorCommit, WährendCommit, NachCommit, Besetzt, PlatteVoll };

// The import's connection with a fault at the save (its transaction). A lost
// connection is real on the server (its process is ended); the embedded
// engine has none to lose, so every later call fails there. Busy and disk
// full are real on the embedded engine (another writer, a page limit); on the
// server the save waits for another's uncommitted row until the statement
// timeout, and a full disk is the server's message.
class Störverbindung : public Verbindung {
 public:
  Störverbindung(const std::string& text, Störung s)
      : v_(host::ÖffneVerbindung(text)), text_(text), s_(s), pg_(host::ArtVon(*v_) == host::Datenbankart::Postgres) {
    if (pg_) pid_ = v_->Abfrage("SELECT pg_backend_pid() AS p").Wert(0, "p");
  }
  void Öffnen(std::string_view t) override { v_->Öffnen(t); }
  long Ausführen(std::string_view sql, std::span<const Variant> p) override {
    Vor(sql);
    return v_->Ausführen(sql, p);
  }
  Ergebnis Abfrage(std::string_view sql, std::span<const Variant> p) override {
    Vor(sql);
    return v_->Abfrage(sql, p);
  }
  void Beginne() override {
    Vor("BEGIN");
    speichern_ = true;
    if (s_ == Störung::Besetzt) {
      anderer_ = host::ÖffneVerbindung(text_);
      anderer_->Beginne();
      anderer_->Ausführen("INSERT INTO Belegkopfkolvar (Belegart, Belegnummer) VALUES (1, 1)");
    }
    if (s_ == Störung::PlatteVoll && !pg_) {
      long seiten = v_->Abfrage("PRAGMA page_count").zeilen[0][0].ToInt32();
      v_->Ausführen("PRAGMA max_page_count = " + std::to_string(seiten));
    }
    v_->Beginne();
  }
  void Bestätige() override {
    if (s_ == Störung::VorCommit) Trenne();
    Vor("COMMIT");
    v_->Bestätige();
    if (s_ == Störung::WährendCommit) {
      Trenne();
      throw Fehler(host::kFehlerDatenbank, "server closed the connection unexpectedly");
    }
    if (s_ == Störung::NachCommit) Trenne();
  }
  void Verwerfe() override {
    Vor("ROLLBACK");
    v_->Verwerfe();
  }
  bool InTransaktion() const override { return v_->InTransaktion(); }
  std::string Verbindungstext() const override { return v_->Verbindungstext(); }

 private:
  void Vor(std::string_view sql) {
    if (tot_ && !pg_) throw Fehler(host::kFehlerDatenbank, "Verbindung verloren");
    if (s_ == Störung::PlatteVoll && pg_ && speichern_ && sql.starts_with("INSERT INTO Belegpositionen"))
      throw Fehler(host::kFehlerDatenbank, "ERROR:  could not extend file \"base/1/2\": No space left on device");
  }
  // Ends the connection; on the server its process, waited for.
  void Trenne() {
    tot_ = true;
    if (!pg_) return;
    auto v = host::ÖffneVerbindung(text_);
    const Variant p[] = {pid_};
    v->Ausführen("SELECT pg_terminate_backend(?::int)", p);
    while (v->Ausführen("SELECT pid FROM pg_stat_activity WHERE pid = ?", p) != 0) usleep(10000);
  }

  std::unique_ptr<Verbindung> v_, anderer_;
  std::string text_;
  Störung s_;
  bool pg_, tot_ = false, speichern_ = false;
  Variant pid_;
};

using Verbindungsstörung = test::AufBeiden;

// Whatever the connection does, the import's answer (exit code, printed
// number) is what the database holds afterwards, and the engine's reason is
// in the message.
TEST_P(Verbindungsstörung, TheAnswerIsWhatTheDatabaseHolds) {
  const bool pg = GetParam() == host::Datenbankart::Postgres;
  struct Fall {
    Störung störung;
    bool gespeichert, gesperrt;
    const char *grundSqlite, *grundPg;
  } fälle[] = {
      {Störung::VorCommit, false, true, "Verbindung verloren", "connection"},
      {Störung::WährendCommit, true, true, "server closed the connection", "server closed the connection"},
      {Störung::NachCommit, true, true, "Verbindung verloren", "connection"},
      {Störung::Besetzt, false, true, "database is locked", "Zeitlimit für eine Anweisung"},
      {Störung::PlatteVoll, false, true, "database or disk is full", "No space left on device"},
  };
  for (const Fall& f : fälle) {
    SCOPED_TRACE(static_cast<int>(f.störung));
    test::TestHost h(GetParam(), true);
    h.db->Ausführen("INSERT INTO ProjekteKolvar (Projektnummer) VALUES ('1000')");
    std::string text = h.verbindungstext;
    // A short wait for another's lock on either engine.
    text = pg ? MitOption(text, "statement_timeout", "300") : "sqlite:file:" + text.substr(7) + "?busy_timeout=300";
    Optionen optionen{text, "tester"};
    Programm programm(optionen);
    programm.Verwende(std::make_unique<Störverbindung>(text, f.störung));
    nlohmann::json rows = nlohmann::json::array({{{"Positionstyp", 10}, {"Projektnummer", "1000"}}});
    for (int i = 1; i <= 300; ++i)
      rows.push_back({{"Positionstyp", 40}, {"HierarchieEbene", 4}, {"Positionsnummer", std::to_string(i)},
                      {"Langtext", std::string(200, 'x')}});
    rows.push_back({{"Positionstyp", 90}});
    ::testing::internal::CaptureStderr();
    Importergebnis e = ImportiereZeilen(programm, LeseImportzeilen(rows), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.belegnummer, 1);
    EXPECT_EQ(e.Erfolg(), f.gespeichert);
    EXPECT_EQ(std::tie(e.gespeichert, e.gesperrt), std::tie(f.gespeichert, f.gesperrt));
    EXPECT_NE(err.find(pg ? f.grundPg : f.grundSqlite), std::string::npos) << err;
    auto v = host::ÖffneVerbindung(h.verbindungstext);
    EXPECT_EQ(v->Ausführen("SELECT * FROM Belegpositionen"), f.gespeichert ? 300 : 0);
  }
}

GAEB_AUF_BEIDEN(Verbindungsstörung);

}  // namespace
}  // namespace gaeb::cli
