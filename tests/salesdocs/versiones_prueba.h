#pragma once
// A company's tables as earlier data versions wrote them, for the tests that
// undo their documents: the documents are saved by this version as a user
// saves them, then their rows are rewritten as that version wrote the same
// documents (what each version wrote is told beside each rewrite).
//
//   versiones::Envejece(versiones::Version::Ocho);  // after the saves, before the undo

#include "foundation/Anchos.h"
#include "pos/CuentasVenta.h"
#include "pos/captura_prueba.h"
#include "shell/ActualizaTabla.h"
#include "tablas/TablasVorlan.h"

#include <gtest/gtest.h>

namespace versiones {

// The data versions whose documents read otherwise than this version's.
enum class Version {
  // What a shop's earlier system wrote (the stations' versions before 2):
  // receipts and movement documents with no record of what they did to a
  // cost, merged invoices ("Agregar Documento") whose lines carry no mark
  // and which raised nothing in the customer's balance, and the sale
  // screen's "Factura" with its remission's control, raising nothing.
  Partes,
  // Versions 8 and 9 before the cost history: each receipt line's and
  // movement entry's facts (the stock and average it found, its units and
  // value, what it did, the average it left) in CostosCompra.dbf and
  // EfectosMovimiento.dbf; invoices as above.
  Ocho,
  // Version 9 as it stood before this one: the cost history, merged
  // invoices marked and counted in the balance; "Factura" as above.
  Nueve,
};

inline const char* Nombre(Version v) {
  return v == Version::Partes ? "Partes" : v == Version::Ocho ? "Version8" : "Version9";
}

// Each row of `archivo` (data folder) that `elige` takes, changed by `cambia`.
inline void CambiaFilas(const QString& archivo, const std::function<bool(const db::Dataset&)>& elige,
                        const std::function<void(db::Dataset&)>& cambia) {
  auto t = AbreEn(kDatos, archivo);
  for (t->First(); !t->Eof(); t->Next()) {
    if (!elige(*t)) continue;
    t->Edit();
    cambia(*t);
    t->Post();
  }
}

inline void BorraFilas(const QString& archivo) {
  auto t = AbreEn(kDatos, archivo);
  QList<qint64> registros;
  for (t->First(); !t->Eof(); t->Next()) registros << t->RecNo();
  for (const qint64 r : registros)
    if (t->VeARegistro(r)) t->Delete();
}

// The records of a cost with the fields version 8 gave them (suffix "CC"
// or "EM").
inline void AgregaHechos(const QString& archivo, const QString& sufijo) {
  db::DefTabla def = *CatalogoVorlan().Busca(archivo);
  def.campos += {ancho::Cantidad("EXIAN_" + sufijo), ancho::Cantidad("CANTI_" + sufijo),
                 ancho::ValorExacto("VALOR_" + sufijo), ancho::Marca("MODO_" + sufijo)};
  TablaRetenida retenida = TablaRetenida::No;
  AgregaCamposFaltantes(def, kDatos, kDatos, kPrograma, &retenida);
  ASSERT_EQ(retenida, TablaRetenida::No) << archivo.toStdString();
}

// The cost records of the receipts and movement entries saved so far as
// version `v` wrote them.
inline void EnvejeceCostos(Version v) {
  if (v == Version::Nueve) return;
  if (v == Version::Ocho) {
    AgregaHechos("CostosCompra.dbf", "CC");
    AgregaHechos("EfectosMovimiento.dbf", "EM");
    // Each entry line's row of the history is what version 8 wrote into
    // its own record, in the same order.
    auto h = AbreEn(kDatos, "HistorialCostos.dbf");
    for (h->First(); !h->Eof(); h->Next()) {
      if (!h->FieldByName("ESTAD_HC").IsNull()) continue;
      const bool compra = h->FieldByName("TIPO_HC").AsString() == "C";
      const QString s = compra ? "_CC" : "_EM";
      const QString documento = h->FieldByName("CLDOC_HC").AsString();
      const QString clave = h->FieldByName("CLPRO_HC").AsString();
      bool hecho = false;
      CambiaFilas(
          compra ? "CostosCompra.dbf" : "EfectosMovimiento.dbf",
          [&](const db::Dataset& f) {
            if (hecho || f.FieldByName("CLDOC" + s).AsString() != documento ||
                f.FieldByName("CLPRO" + s).AsString() != clave || !f.FieldByName("MODO" + s).IsNull())
              return false;
            if (compra ? f.FieldByName("ESTAD_CC").AsString() == "D" : f.FieldByName("ENTRA_EM").AsFloat() <= 0)
              return false;
            return hecho = true;
          },
          [&](db::Dataset& f) {
            for (const char* campo : {"EXIAN", "CANTI", "VALOR", "MODO", "PROAN", "PROME"})
              f.FieldByName(campo + s).SetValue(h->FieldByName(QString::fromLatin1(campo) + "_HC").Value());
          });
      ASSERT_TRUE(hecho) << documento.toStdString() << ' ' << clave.toStdString();
    }
  }
  if (v == Version::Partes) {
    BorraFilas("CostosCompra.dbf");
    BorraFilas("EfectosMovimiento.dbf");
  }
  BorraFilas("HistorialCostos.dbf");
}

// The customer of an invoice gives back what this version's save put in.
inline void QuitaDelSaldo(const db::Dataset& factura) {
  const cuentas::SaldoFactura saldo = cuentas::SaldoDeFactura(factura);
  CambiaFilas(
      "CLIENTE.DBF", [&](const db::Dataset& c) { return c.FieldByName("CLCLI_C").AsString() == saldo.cliente; },
      [&](db::Dataset& c) {
        for (const char* campo : {"SALDO_C", "COMPR_C"})
          c.FieldByName(campo).SetAsFloat(c.FieldByName(campo).AsFloat() - saldo.importe.Real());
      });
}

// The invoices made from remissions so far as version `v` wrote them.
inline void EnvejeceFacturas(Version v) {
  auto e = AbreEn(kDatos, "FacturaE.dbf");
  for (e->First(); !e->Eof(); e->Next()) {
    const QString numero = e->FieldByName("CLDOC_F").AsString();
    const QString origen = e->FieldByName("CLPED_F").AsString();
    const qint64 control = e->FieldByName("CONTROL").AsInteger();
    bool soloNumero = false;
    origen.toLongLong(&soloNumero);
    const auto deLaFactura = [&](const db::Dataset& l) {
      return l.FieldByName("CLDOC_FD").AsString() == numero && l.FieldByName("CONTROL").AsInteger() == control;
    };
    if (soloNumero && v != Version::Nueve) {
      // The merged invoice: its lines copied whole, unmarked; nothing in
      // the balance.
      QuitaDelSaldo(*e);
      CambiaFilas("FacturaD.dbf", deLaFactura, [](db::Dataset& l) { l.FieldByName("TDOCU_FD").Clear(); });
    } else if (origen.startsWith(u'R')) {
      // "Factura" (its remission names it): the remission's control, nothing
      // in the balance.
      auto r = AbreEn(kDatos, "Remision.dbf", "INUMENC");
      if (!r->FindKey({origen.mid(1).toLongLong()}) || r->FieldByName("REMIS_F").AsString() != "F" + numero) continue;
      const qint64 suyo = r->FieldByName("CONTROL").AsInteger();
      QuitaDelSaldo(*e);
      CambiaFilas("FacturaD.dbf", deLaFactura, [&](db::Dataset& l) { l.FieldByName("CONTROL").SetAsInteger(suyo); });
      e->Edit();
      e->FieldByName("CONTROL").SetAsInteger(suyo);
      e->Post();
    }
  }
}

}  // namespace versiones
