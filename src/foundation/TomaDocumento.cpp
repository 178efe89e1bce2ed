#include "foundation/TomaDocumento.h"

#include "foundation/TrabajosPendientes.h"
#include "foundation/UnidadTrabajo.h"
#include "foundation/ValoresFila.h"
#include "platform/db/Bloqueo.h"
#include "platform/db/Tabla.h"
#include "platform/fs/Falla.h"
#include "platform/fs/Rutas.h"
#include "platform/fs/Texto.h"

#include <QElapsedTimer>
#include <QThread>

namespace trabajos {

QString Documento::Clave() const { return ClaveDocumento(tabla, numero); }

QString Documento::Nombre() const {
  // A kind whose first word ends in "o" (Movimiento, Pedido) is masculine;
  // the others of the system (Remisión, Factura, Devolución, Recepción,
  // Orden de Compra) feminine.
  const QString palabra = tipo.section(u' ', 0, 0);
  const QString articulo = palabra.endsWith(u'o', Qt::CaseInsensitive) ? QStringLiteral("El") : QStringLiteral("La");
  return articulo + u' ' + (tipo.isEmpty() ? QStringLiteral("documento") : tipo) + u' ' + numero.trimmed();
}

const QStringList& Version::Campos() {
  static const QStringList campos = {QStringLiteral("CONTROL"), QStringLiteral("STATU_F"), QStringLiteral("REMIS_F"),
                                     QStringLiteral("CLPED_F"), QStringLiteral("STDOC_O")};
  return campos;
}

Version Version::De(const db::Dataset& fila, const QStringList& tambien) {
  Version v(Tipo::Campos);
  for (const QString& campo : Campos() + tambien) {
    const db::Campo* c = fila.FindField(campo);
    if (c) v.valores_.append({campo, c->IsNull() ? QVariant() : c->Value()});
  }
  return v;
}

Version Version::De(const QList<std::pair<QString, QVariant>>& valores) {
  Version v(Tipo::Campos);
  for (const QString& campo : Campos())
    for (const auto& [nombre, valor] : valores)
      if (nombre.compare(campo, Qt::CaseInsensitive) == 0) {
        v.valores_.append({campo, valor});
        break;
      }
  return v;
}

Version Version::DelBloqueo() { return Version(Tipo::DelBloqueo); }

Version Version::Sin(const QString& campo) const {
  Version v = *this;
  v.valores_.removeIf([&](const auto& p) { return p.first.compare(campo, Qt::CaseInsensitive) == 0; });
  return v;
}

QString Version::Texto() const {
  switch (tipo_) {
    case Tipo::DelBloqueo: return QStringLiteral("*");
    case Tipo::Desconocida: return QString();
    case Tipo::Campos: break;
  }
  // Never empty: "=" leads a version of fields, none of them perhaps.
  return u'=' + CodificaValores(ValoresFila(valores_.begin(), valores_.end())).join(u'\t');
}

Version Version::DeTexto(const QString& texto) {
  if (texto == u"*") return DelBloqueo();
  if (!texto.startsWith(u'=')) return Version(Tipo::Desconocida);
  Version v(Tipo::Campos);
  const QString resto = texto.mid(1);
  if (!resto.isEmpty()) {
    const ValoresFila valores = DecodificaValores(resto.split(u'\t'));
    v.valores_ = QList<std::pair<QString, QVariant>>(valores.begin(), valores.end());
  }
  return v;
}

QString Version::Difiere(const db::Dataset& fila) const {
  switch (tipo_) {
    case Tipo::DelBloqueo: return QString();
    case Tipo::Desconocida: return QStringLiteral("?");
    case Tipo::Campos: break;
  }
  for (const auto& valor : valores_) {
    // A field the row lacks holds it blank.
    if (!fila.FindField(valor.first)) {
      if (valor.second.isValid() && !valor.second.toString().isEmpty()) return valor.first;
      continue;
    }
    if (!Coinciden(fila, {valor})) return valor.first;
  }
  return QString();
}

QString MensajeCambiado(const Documento& documento) {
  return QStringLiteral("%1 cambió en otra estación: vuelva a mostrar el documento y repita la operación")
      .arg(documento.Nombre());
}

QString MensajeYaCancelado(const Documento& documento) {
  const QString nombre = documento.Nombre();
  return nombre + (nombre.startsWith(u"El ") ? QStringLiteral(" Ya Fue Cancelado") : QStringLiteral(" Ya Fue Cancelada"));
}

namespace {

// The work of another journal that holds the document: who began it and
// whether its station lives.
struct Tenedor {
  bool hay = false;
  bool vivo = false;
  QString quien;
};

// The pending works of the company's journals, the one of `propia` (a
// local path) left out, as read at one moment: each with the documents it
// holds. A journal whose claim cannot be taken now is a live station's
// (another window of this process included).
struct Pendiente {
  QStringList documentos;
  QString quien;
  bool vivo = false;
};

QList<Pendiente> LeePendientes(const QString& carpetaDatos, const QString& propia) {
  QList<Pendiente> pendientes;
  if (carpetaDatos.isEmpty()) return pendientes;
  const QString carpeta = Carpeta(carpetaDatos);
  if (!fs::ExisteCarpeta(carpeta)) return pendientes;
  for (const QString& archivo : fs::ListaCarpeta(carpeta, QStringLiteral("*.jnl"))) {
    const QString ruta = fs::Local(fs::Une(carpeta, archivo));
    if (ruta == propia) continue;
    // Tried before the journal is read: a station that claims it after
    // this look began its work after this step took the header's lock,
    // and so finds this step's claim.
    const Reclamo reclamo(carpeta, archivo, false);
    const UnidadTrabajo::Resumen r = UnidadTrabajo::LeeResumen(ruta);
    if (r.pendiente && !r.documentos.isEmpty()) pendientes.append({r.documentos, r.quien, !reclamo.Tiene()});
  }
  return pendientes;
}

Tenedor TenedorEn(const QList<Pendiente>& pendientes, const QString& clave) {
  for (const Pendiente& p : pendientes)
    if (p.documentos.contains(clave)) return {true, p.vivo, p.quien};
  return {};
}

// Looks through the journals of the company's unfinished work, the one of
// `propia` left out, for a pending one that holds `clave`.
Tenedor BuscaTenedor(const QString& carpetaDatos, const QString& clave, const QString& propia) {
  return TenedorEn(LeePendientes(carpetaDatos, propia), clave);
}

bool EnEdicion(const db::Dataset& t) { return t.State() == db::Dataset::Estado::Editando; }

// The notice of a document held without a journal, beside the journal
// `diario` (a path or a file name ending in ".jnl").
QString NotaRetencion(const QString& diario) { return diario.chopped(4) + QStringLiteral(".ret"); }

// The window whose notice says it holds `clave` while it lives; empty for
// none. Notices of windows that ended go.
QString QuienRetiene(const QString& carpetaDatos, const QString& clave) {
  if (carpetaDatos.isEmpty()) return {};
  const QString carpeta = Carpeta(carpetaDatos);
  if (!fs::ExisteCarpeta(carpeta)) return {};
  for (const QString& nota : fs::ListaCarpeta(carpeta, QStringLiteral("*.ret"))) {
    const QString ruta = fs::Une(carpeta, nota);
    const QString diario = nota.chopped(4) + QStringLiteral(".jnl");
    try {
      const Reclamo reclamo(carpeta, diario, false);
      if (reclamo.Tiene()) {
        fs::BorraArchivo(ruta);
        continue;
      }
      const QStringList lineas = fs::LeeLineas(ruta);
      if (lineas.value(0) == clave) return lineas.value(1);
    } catch (const plat::Error&) {
    }
  }
  return {};
}

// Puts the row `t` stands on into edit (locked, read afresh), waiting
// within the table layer's bound while another station or handle holds it.
void EditaEsperando(db::Tabla& t, const QString& carpetaDatos, const Documento& documento) {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    try {
      t.Edit();
      return;
    } catch (const plat::Error& e) {
      if (e.clase() != plat::Clase::Bloqueado) throw;
      if (reloj.elapsed() >= db::kEsperaMaximaMs) break;
    }
    QThread::msleep(20);
  }
  // Held past the wait: the work that holds it is named when its journal
  // tells.
  throw Rechazo(MensajeEnUso(carpetaDatos, documento), plat::Clase::Bloqueado);
}

}  // namespace

QString MensajeEnUso(const QString& carpetaDatos, const Documento& documento) {
  const Tenedor t = BuscaTenedor(carpetaDatos, documento.Clave(), QString());
  if (t.hay) return MensajeTrabajoAjeno(t.quien, t.vivo, documento.Nombre());
  const QString quien = QuienRetiene(carpetaDatos, documento.Clave());
  if (!quien.isEmpty())
    return QStringLiteral("%1 está en uso en %2: espere a que termine y vuelva a intentarlo")
        .arg(documento.Nombre(), quien);
  return QStringLiteral("%1 está en uso en otra estación").arg(documento.Nombre());
}

bool Tomado(const UnidadTrabajo& unidad, const QString& clave) { return unidad.Documentos().contains(clave); }

QString TrabajoQueLoTiene(const QString& carpetaDatos, const Documento& documento) {
  return TrabajoQueTieneAlguno(carpetaDatos, {documento});
}

QString TrabajoQueTieneAlguno(const QString& carpetaDatos, const QList<Documento>& documentos) {
  if (documentos.isEmpty()) return {};
  const QList<Pendiente> pendientes = LeePendientes(carpetaDatos, QString());
  for (const Documento& documento : documentos) {
    const Tenedor t = TenedorEn(pendientes, documento.Clave());
    if (t.hay) return MensajeTrabajoAjeno(t.quien, t.vivo, documento.Nombre());
  }
  return {};
}

void AnunciaRetenido(const UnidadTrabajo& diario, const Documento& documento, const QString& quien) {
  try {
    fs::ReescribeLineas(NotaRetencion(diario.Pedida()), {documento.Clave(), quien});
  } catch (const std::exception&) {
  }
}

void RetiraRetenido(const UnidadTrabajo& diario) {
  // Removed straight away: a look first would cost a call to the server
  // on a network folder, and most saves left no notice.
  fs::BorraArchivo(NotaRetencion(diario.Pedida()));
}

namespace {

// The step under the lock the caller holds: false when `unidad` held the
// document already. The other works' claims are read now unless
// `pendientes` holds them as read once every lock was taken.
bool Reclama(UnidadTrabajo* unidad, const QString& carpetaDatos, const Documento& documento, const Version& leida,
             const db::Dataset* fila, const std::function<void()>& revisa,
             const QList<Pendiente>* pendientes = nullptr) {
  const QString clave = documento.Clave();
  if (unidad && Tomado(*unidad, clave)) return false;
  const QString propia = unidad ? unidad->Ruta() : QString();
  const Tenedor t = pendientes ? TenedorEn(*pendientes, clave) : BuscaTenedor(carpetaDatos, clave, propia);
  if (t.hay) throw Rechazo(MensajeTrabajoAjeno(t.quien, t.vivo, documento.Nombre()), plat::Clase::Bloqueado);
  if (revisa) revisa();
  // The route's own checks first, which say more (cancelled already,
  // invoiced already); then any other change since its plan was made.
  // Without a row to compare, only a route that reads its plan there goes on.
  const bool difiere = fila ? !leida.Difiere(*fila).isEmpty() : leida.Texto() != u"*";
  if (difiere) throw Rechazo(MensajeCambiado(documento), plat::Clase::Estado);
  if (!unidad) return true;
  unidad->Toma(clave);
  unidad->Asegura();
  return true;
}

}  // namespace

void TomaBajoBloqueo(UnidadTrabajo* unidad, const QString& carpetaDatos, const Documento& documento,
                     const Version& leida, const db::Dataset* fila, const std::function<void()>& revisa) {
  if (Reclama(unidad, carpetaDatos, documento, leida, fila, revisa)) falla::Punto(puntos::kTomado);
}

void TomaEncabezado(db::Tabla& encabezado, UnidadTrabajo* unidad, const QString& carpetaDatos,
                    const Documento& documento, const Version& leida, const Revision& revisa, Queda queda) {
  const bool propia = !EnEdicion(encabezado);
  if (unidad && Tomado(*unidad, documento.Clave())) {
    // Taken by a former run: the row is left as found, but for a hold to
    // keep (a first write done already puts nothing into edit).
    if (propia && queda == Queda::Retenido) {
      EditaEsperando(encabezado, carpetaDatos, documento);
      encabezado.RetieneRegistro();
    }
    return;
  }
  falla::Punto(puntos::kAntesDeTomar);
  if (propia) EditaEsperando(encabezado, carpetaDatos, documento);
  try {
    if (propia && queda == Queda::Retenido) encabezado.RetieneRegistro();
    Reclama(unidad, carpetaDatos, documento, leida, &encabezado, [&] {
      if (revisa) revisa(encabezado);
    });
  } catch (...) {
    if (propia) {
      if (EnEdicion(encabezado)) encabezado.Cancel();
      if (queda == Queda::Retenido) encabezado.SueltaRetenidos();
    }
    throw;
  }
  if (propia && queda == Queda::Suelto) encabezado.Cancel();
  // Passed with the header as the caller asked: another station that comes
  // now finds the claim.
  if (unidad) falla::Punto(puntos::kTomado);
}

void TomaEncabezados(db::Tabla& encabezado, UnidadTrabajo& unidad, const QString& carpetaDatos,
                     const QList<Pedido>& pedidos, const std::function<void(const Documento&)>& ubica,
                     const Revision& revisa) {
  try {
    // Every row locked and kept first, in the order given; a document a
    // former run took is kept as found.
    QList<const Pedido*> nuevos;
    for (const Pedido& p : pedidos) {
      if (EnEdicion(encabezado)) encabezado.Cancel();
      ubica(p.documento);
      const bool tomado = Tomado(unidad, p.documento.Clave());
      if (!tomado) falla::Punto(puntos::kAntesDeTomar);
      EditaEsperando(encabezado, carpetaDatos, p.documento);
      encabezado.RetieneRegistro();
      encabezado.Cancel();
      if (!tomado) nuevos << &p;
    }
    if (nuevos.isEmpty()) return;
    // Read once every lock is held: a station that claims one of them
    // after this look took its lock after this step let it go.
    const QList<Pendiente> pendientes = LeePendientes(carpetaDatos, unidad.Ruta());
    for (const Pedido* p : nuevos) {
      // The row as it stands under the lock this step keeps.
      ubica(p->documento);
      Reclama(&unidad, carpetaDatos, p->documento, p->leida, &encabezado, [&] {
        if (revisa) revisa(encabezado);
      }, &pendientes);
      falla::Punto(puntos::kTomado);
    }
  } catch (...) {
    if (EnEdicion(encabezado)) encabezado.Cancel();
    encabezado.SueltaRetenidos();
    throw;
  }
}

}  // namespace trabajos
