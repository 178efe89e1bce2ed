#pragma once
// A company for the purchase and posting benchmarks: the start file and
// configuration of C:\VRL naming the data folder, the program's files, the
// administrator, a 16 % tax, the company's tables, `productos` products at
// a stock of 100 and a cost of 5 (average) with their totals rows, and the
// supplier "S". The root (VORLAN_ROOT) is set by the caller.

#include "foundation/ArchivosPrograma.h"
#include "foundation/rutinas.h"
#include "foundation/rutinas_usuarios.h"
#include "inventory/RegistroMovimiento.h"
#include "inventory/RegistroProducto.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"
#include "shell/LineasConfiguracion.h"
#include "tablas/TablasVorlan.h"
#include "venta_bench.h"

#include <QStringList>
#include <QVector>

#include <functional>

// A table of the registry's inventory folder made in `datos` without tags,
// filled through fields taken once, and its tags built from the rows.
inline void LlenaInventarioBench(const QString& datos, const QString& archivo, const QStringList& campos, int n,
                                 const std::function<void(QVector<db::Campo*>&, int)>& fila) {
  const db::DefTabla& d = CatalogoVorlan().Tabla(db::CarpetaTabla::Inventario, archivo);
  db::Tabla::Crea(datos, d.archivo, d.campos);
  const auto abre = [&](db::Tabla& t) {
    t.SetCarpeta(datos);
    t.SetNombreTabla(archivo);
    t.SetExclusive(true);
    t.Open();
  };
  {
    db::Tabla t;
    abre(t);
    QVector<db::Campo*> c;
    for (const QString& campo : campos) c << &t.FieldByName(campo);
    for (int i = 1; i <= n; ++i) {
      t.Append();
      fila(c, i);
      t.Post();
    }
  }
  db::Tabla t;
  abre(t);
  for (const db::DefTag& tag : d.tags) t.AddIndex(tag);
}

// `maximoPartidas`, when given, is the configuration's most lines a document takes.
inline void CreaCompaniaComprasBench(const QString& programa, const QString& datos, int productos,
                                     const QString& maximoPartidas = QString()) {
  fs::CreaCarpeta(datos);
  QStringList conf = ValoresInicialesConfiguracion();
  conf[ConfCarpetaDatos - 1] = datos;
  if (!maximoPartidas.isEmpty()) conf[ConfMaximoPartidas - 1] = maximoPartidas;
  EscribeConfiguracionEmpresa(QStringLiteral("C:\\VRL\\Gener1.cnf"), conf);
  fs::ReescribeLineas(kArchivoInicio, {programa, QStringLiteral("C:\\VRL\\Gener1.cnf"), QString()});
  QString local;
  CarpetaLocal(local);
  InstalaArchivosPrograma();
  EscribeAdministradorBench({datos, programa});
  fs::ReescribeLineas(fs::Une(datos, QStringLiteral("impuesto.cnf")), {QStringLiteral("16")});
  CreaTablasEmpresa(db::Carpetas{datos, {}, {}, programa});
  LlenaInventarioBench(datos, kTablaProductos,
                       {"CLPRO_I", "DSCPR_I", "EXIST_I", "ULCOS_I", "CPROM_I", "PPUBL_I", "TICOS_I", "ALMAC_I"},
                       productos, [](QVector<db::Campo*>& c, int i) {
                         c[0]->SetAsString(ClaveBench(i));
                         c[1]->SetAsString(DescripcionBench(i));
                         c[2]->SetAsFloat(100);
                         c[3]->SetAsFloat(5);
                         c[4]->SetAsFloat(5);
                         c[5]->SetAsFloat(10);
                         c[6]->SetAsString(QStringLiteral("PROM"));
                         c[7]->SetAsString(QStringLiteral("1"));
                       });
  LlenaInventarioBench(datos, kTablaKardex, {"CLPRO_I", "ENTRA_I", "SALID_I", "EXIST_I", "INVEN_I"}, productos,
                       [](QVector<db::Campo*>& c, int i) {
                         c[0]->SetAsString(ClaveBench(i));
                         c[1]->SetAsFloat(100);
                         c[2]->SetAsFloat(0);
                         c[3]->SetAsFloat(100);
                         c[4]->SetAsFloat(100);
                       });
  db::Tabla proveedores;
  proveedores.SetCarpeta(datos);
  proveedores.SetNombreTabla(QStringLiteral("PROVEEDO.DBF"));
  proveedores.Open();
  proveedores.Append();
  proveedores.FieldByName(QStringLiteral("CLAVE_P")).SetAsString(QStringLiteral("S"));
  proveedores.FieldByName(QStringLiteral("NOMBR_P")).SetAsString(QStringLiteral("PROVEEDOR DE PRUEBA"));
  proveedores.Post();
}
