#pragma once
// What the sale screen's benchmarks share: the company's administrator and
// the screen's options, the screen shown, the products' keys, descriptions
// and prices, and a document captured line by line as the capture leaves
// it.

#include "foundation/rutinas_usuarios.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "pos/CaptuRap.h"
#include "pos/OpcionesEncabezado.h"

#include <QApplication>

#include <memory>
#include <random>

// The administrator, user 0 with password "adm" and the rights given
// (every one by default), in the users file of each folder.
inline void EscribeAdministradorBench(const QStringList& carpetas, const QString& derechos = QString(kNumeroDerechos, u's')) {
  TRegistroUsuario administrador;
  administrador.NombreUsuario = QStringLiteral("Administrador");
  administrador.ClaveUsuario = QStringLiteral("adm");
  administrador.Derechos = derechos;
  for (const QString& carpeta : carpetas)
    fs::EscribeAtomico(fs::Une(carpeta, QStringLiteral("usuarios.def")), administrador.ABytes());
}

// encabeza.cnf of the program folder: every option of the sale screen off,
// but with `nuevoACantidad` the first ("Nuevo" goes straight to the
// quantity).
inline void EscribeOpcionesVentaBench(const QString& programa, bool nuevoACantidad) {
  QStringList opciones(kLineasOpcionesVenta, QStringLiteral("N"));
  if (nuevoACantidad) opciones[0] = QStringLiteral("S");
  fs::ReescribeLineas(fs::Une(programa, QStringLiteral("encabeza.cnf")), opciones);
}

// The sale screen of user 0, shown and activated (capture table claimed).
inline std::unique_ptr<TFormaCapturaRapida> PantallaBench() {
  auto p = std::make_unique<TFormaCapturaRapida>();
  p->usuario->setText(QStringLiteral("0"));
  p->show();
  QApplication::setActiveWindow(p.get());
  QApplication::processEvents();
  return p;
}

// Product i of a benchmark's catalogue.
inline QString ClaveBench(int i) { return QStringLiteral("P%1").arg(i); }
inline QString DescripcionBench(int i) { return QStringLiteral("PRODUCTO DE PRUEBA %1").arg(i); }
inline double PrecioBench(int i) { return 1.0 + (i % 5'000) * 0.01; }

// A new document with `lineas` lines of products 1 to `productos` picked at
// random, as the capture leaves them, and its totals.
inline void DocumentoBench(TFormaCapturaRapida& p, int lineas, int productos, std::mt19937& azar) {
  p.BotonNuevoClick();
  db::Tabla& deta = *p.TablaDeta;
  const auto campo = [&deta](const char* nombre) -> db::Campo& { return deta.FieldByName(QString::fromLatin1(nombre)); };
  for (int i = 0; i < lineas; ++i) {
    const int n = std::uniform_int_distribution<int>(1, productos)(azar);
    if (deta.State() == db::Dataset::Estado::Navegando) deta.Append();
    campo("CANTIDAD").SetAsFloat(1);
    campo("CLAVE").SetAsString(ClaveBench(n));
    campo("PRODUCTO").SetAsString(DescripcionBench(n));
    campo("PRECIO").SetAsFloat(PrecioBench(n));
    campo("IMPORTE").SetAsFloat(PrecioBench(n));
    campo("UNIDAD").SetAsString(QStringLiteral("pza"));
    deta.Post();
  }
  p.CalculaTotales();
  QApplication::processEvents();
}
