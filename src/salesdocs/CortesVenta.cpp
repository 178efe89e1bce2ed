/*
 * Builds the report scripts of the cash cuts out of the seven model sections of "Corte Z" kept in
 * kCorteZ. ArgumentosDeCorte asks SeccionesCorte for a cut's sections. SeccionesCorte takes the
 * cut's list of Cambio from CambiosCorte and turns each one into a SeccionGuion with Construye,
 * which takes every part the Cambio leaves unset from its model section. TituloPrimera titles the
 * first section, and each later section gets the caption plus its own name. Changed kind and title
 * lines are laid out by EnColumnas and LineaEnColumnas in the columns of the model's line, and the
 * finished sections go to GuionDeSecciones.
 */
#include "salesdocs/CortesVenta.h"

#include "foundation/rutinas_fecha.h"

#include <algorithm>
#include <optional>

namespace {

// A section of "Corte Z": name (after the caption), query, conditions,
// order, kinds and titles.
struct SeccionZ {
  TextoGuion nombre;
  TextoGuion consulta;
  TextoGuion condicion;
  TextoGuion orden;
  TextoGuion tipos;
  TextoGuion titulos;
};

// "Corte Z", section by section. "¿" is U+00BF.
const SeccionZ kCorteZ[] = {
    {R"~()~",
     R"~(& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100),IEPS1_F,EXENT_F,IEPS2_F,IVAX1_F,IEPS3_F,IVAX2_F from [HF]remision.dbf)~",
     R"~(?(STATU_F<>"C" OR STATU_F IS NULL)AND (REMIS_F ="") ¿)~", R"~(!cldoc_f)~",
     R"~(%e           c            t             t             t             c            t            t            t             t           t           t           t            t        )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA        DESCUENTO    DESCUENTO_G  IEPS          et          et          et          et           et        )~"},
    {R"~( FACTURADAS DESDE REMISION)~",
     R"~(& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F*0,FPGCX_F*0,IEPS1_F from [HF]remision.dbf)~",
     R"~(?((STATU_F<>"C" OR STATU_F IS NULL)AND REMIS_F>" ") ¿ )~", R"~(!cldoc_f)~",
     R"~(%e           c            t             t             t             c          t       t             t           )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA      FPGC    DESCUENTO_G   IEPS        )~"},
    {R"~( FACTURADAS DIRECTAMENTE )~",
     R"~(& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F*0,FPGCX_F*0,FPGCX_F*0 from [DF]FACTURAE.dbf)~",
     R"~(?((STATU_F<>"C" OR STATU_F IS NULL)AND CLPED_F IS NULL) ¿ )~", R"~(!cldoc_f)~",
     R"~(%e           c        t           t           t           c              t            t            t        )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC    DESCUENTO_G  IEPS     )~"},
    {R"~( CANCELADAS )~",
     R"~(& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F*0,FPGCX_F*0,IEPS1_F from [HF]remision.dbf)~",
     R"~(?(STATU_F="C") ¿)~", R"~(!cldoc_f)~",
     R"~(%e           c        t           t           t           c             t           t             t           )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC   DESCUENTO_G  IEPS        )~"},
    {R"~( DEVOLUCIONES )~",
     R"~(& Select cldoc_f,CLCLI_F,imtod_f*0,SUBTO_F*0,IMIM2_F*0,FEDOC_F,FPGCX_F*0,FPGCX_F*0,FPGCX_F*0 from [DF]devoluc.dbf)~",
     R"~(?(STATU_F<>"C" OR STATU_F IS NULL) ¿)~", R"~(!cldoc_f)~",
     R"~(%e           c        t           t           t           c             t           t            t        )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA     FPGC   DESCUENTO_G  _       )~"},
    {R"~( RETIROS )~",
     R"~(& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP*0,NUM_CONCEP*0,NUM_CONCEP*0 from [HF]retiros.dbf)~",
     R"~(? (NUM_CONCEP<=1 AND CLDOC_F=CLDOC_F)¿)~", R"~(!CLDOC_F)~",
     R"~(%e           c            t           t           t           c                  t       t       t         )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA        _        _      _         )~"},
    {R"~( ENTRADAS )~",
     R"~(& Select CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP*0,NUM_CONCEP*0,NUM_CONCEP*0 from [HF]retiros.dbf)~",
     R"~(? (NUM_CONCEP=2 AND CLDOC_F=CLDOC_F)¿)~", R"~(!CLDOC_F)~",
     R"~(%e           c            t           t           t           c                  t       t       t       )~",
     R"~(#DOCUMENTOS  CLAVE        IMPORTE       SUBTOTAL      IMPUESTO      FECHA        _        _      _       )~"},
};

// Each entry holds the menu component name, the caption, the runner's summary layout, the
// zero-count flag, the form of the first title and, for "Corte con CxC" only, the summary blocks.
// CorteDeClave searches this table in order. Every name here has a branch in CambiosCorte; an
// entry without one would get a script with no sections.
const QVector<CorteVenta> kCortesVenta = {
    {"CorteZ1", "Corte Z", 1, true, TituloCorte::Completo},
    {"CorteZRESUMEN1", "Corte Z (RESUMEN)", 2, true, TituloCorte::Pantalla},
    {"CorteZZUV1", "Corte Z ZUV", 1, false, TituloCorte::Completo},
    {"CorteZRESUMENZUV1", "Corte Z (RESUMEN) ZUV", 4, false, TituloCorte::Completo},
    {"CorteZporTurno1", "Corte Z por Turno", 1, false, TituloCorte::SinFecha},
    {"CortesSeparados1", "Cortes Separados", 1, false, TituloCorte::SinFecha},
    {"CorteZconCxC1", "Corte Z con CxC", 3, false, TituloCorte::Abonos},
    {"CortedeCajayRetiros1", "Corte Z por Tipo de Pagos", 1, false, TituloCorte::Completo},
    {"VentasTotales1", "*Ventas Totales", 2, false, TituloCorte::PantallaSinFecha},
    // Open remissions, today's receivable payments, withdrawals, entries:
    // the summary takes the last two as its withdrawals and entries.
    {"CorteconCxC1", "Corte con CxC", 1, false, TituloCorte::Completo, {1, 2, 0, 0, 0, 3, 4}},
};

// Reads a literal of this file as UTF-8; Lista, Titulos, EnColumnas and ArgumentosDeCorte build
// their QStrings through it.
QString U(const char* s) { return QString::fromUtf8(s); }

// What a section of a cut changes of the "Corte Z" section it is made from.
struct Cambio {
  int modelo = 1;                  // the "Corte Z" section (1 to 7)
  std::optional<GuionReporte> nombre;     // the section name after the caption
  std::optional<GuionReporte> columnas;   // the select list
  std::optional<GuionReporte> fuente;     // what follows " from "
  bool dosBlancos = false;         // "  from " in place of " from "
  std::optional<GuionReporte> consulta;   // the whole "&" line
  std::optional<GuionReporte> condicion;  // the whole "?" line
  std::optional<GuionReporte> orden;
  std::optional<GuionReporte> corte;
  QStringList tipos;    // empty: the model's "%" line
  QStringList titulos;  // empty: the model's "#" line

  // Each setter stores its value and returns the same Cambio through the comma operator, so a
  // section's changes chain after M(n), as in M(2).Columnas(...).Titulos(...).
  Cambio& Nombre(const GuionReporte& v) { return nombre = v, *this; }
  Cambio& Columnas(const GuionReporte& v) { return columnas = v, *this; }
  Cambio& Fuente(const GuionReporte& v) { return fuente = v, *this; }
  Cambio& DosBlancos(bool v) { return dosBlancos = v, *this; }
  Cambio& Consulta(const GuionReporte& v) { return consulta = v, *this; }
  Cambio& Condicion(const GuionReporte& v) { return condicion = v, *this; }
  Cambio& Orden(const GuionReporte& v) { return orden = v, *this; }
  Cambio& Corte(const GuionReporte& v) { return corte = v, *this; }
  Cambio& Tipos(const QStringList& v) { return tipos = v, *this; }
  Cambio& Titulos(const QStringList& v) { return titulos = v, *this; }
};

// A Cambio that changes nothing: Construye turns it into model section `modelo` unchanged, which
// is how every section of "Corte Z" itself is built.
Cambio M(int modelo) {
  Cambio c;
  c.modelo = modelo;
  return c;
}

// Splits a kinds line into its items and drops repeated blanks: "e c t" gives {"e", "c", "t"}.
QStringList Lista(const char* texto) { return U(texto).split(u' ', Qt::SkipEmptyParts); }
QStringList Titulos(std::initializer_list<const char*> titulos) {
  QStringList l;
  for (const char* t : titulos) l << U(t);
  return l;
}
// Concatenates `pieza` `veces` times and gives an empty result for 0 or less: Repite(",FPGCX_F*0",
// 2) is ",FPGCX_F*0,FPGCX_F*0". Used to pad select lists with zero columns.
GuionReporte Repite(const GuionReporte& pieza, int veces) {
  GuionReporte s = "";
  for (int i = 0; i < veces; ++i) s += pieza;
  return s;
}

// The part of a "Corte Z" query after " from ".
GuionReporte FuenteZ(int modelo) {
  // The 6 is the length of " from ". For model 1, "...IVAX2_F from [HF]remision.dbf" gives
  // "[HF]remision.dbf". Every query in kCorteZ contains " from ", so the search always finds it
  // for models 1 to 7.
  const GuionReporte consulta = kCorteZ[modelo - 1].consulta;
  return consulta.mid(consulta.indexOf(" from ") + 6);
}

// A "%" or "#" line of the model's prefix with the items in its columns
// (LineaEnColumnas); laid out from the program's words, it goes in as the
// words of a kind or heading line.
GuionReporte EnColumnas(TextoGuion modelo, const QStringList& elementos) {
  // The first character of the model is kept as the prefix. The laid-out line loses its own
  // prefix, and the rest, padding blanks included, is passed as words through ValorGuion::Leyenda,
  // the same way the title pieces are in TituloPrimera.
  return GuionReporte(modelo).mid(0, 1) + ValorGuion::Leyenda(LineaEnColumnas(U(modelo.Texto()), elementos).mid(1));
}

// Fills a section from the Cambio and takes each unset part from model section c.modelo. modelo
// must be 1 to 7, because kCorteZ is indexed with modelo - 1.
SeccionGuion Construye(const Cambio& c) {
  const SeccionZ& z = kCorteZ[c.modelo - 1];
  SeccionGuion s;
  // This is only the section name. SeccionesCorte overwrites it with the full title.
  s.titulo = c.nombre ? *c.nombre : GuionReporte(z.nombre);  // completed by the caller
  if (c.consulta) {
    s.consulta = *c.consulta;
  } else if (c.columnas || c.fuente) {
    const GuionReporte consulta = z.consulta;
    // "& Select " is 9 characters long, so the model's select list runs from index 9 up to " from
    // ". A Cambio that sets only Fuente keeps the model's columns, and one that sets only Columnas
    // keeps the model's table.
    const GuionReporte columnas = c.columnas ? *c.columnas : consulta.mid(9, consulta.indexOf(" from ") - 9);
    // A whole Consulta takes precedence over Columnas and Fuente. When none of the three is set,
    // the model's "&" line is used as it stands.
    s.consulta = "& Select " + columnas + (c.dosBlancos ? GuionReporte("  from ") : GuionReporte(" from ")) +
                 (c.fuente ? *c.fuente : FuenteZ(c.modelo));
  } else {
    s.consulta = z.consulta;
  }
  s.condicion = c.condicion ? *c.condicion : GuionReporte(z.condicion);
  s.orden = c.orden ? *c.orden : GuionReporte(z.orden);
  // The model sections have no cut line, so a section gets one only when its Cambio sets it.
  if (c.corte) s.corte = *c.corte;
  // An empty list means the model's line as written. Otherwise each item goes into the model's
  // column at the same position; for example, Lista("e c t t t c t t") fills the first eight
  // columns of the model's "%" line.
  s.tipos = c.tipos.isEmpty() ? GuionReporte(z.tipos) : EnColumnas(z.tipos, c.tipos);
  s.titulos = c.titulos.isEmpty() ? GuionReporte(z.titulos) : EnColumnas(z.titulos, c.titulos);
  return s;
}

// The fixed condition of a "Corte Z" section without its "?".
GuionReporte CondicionZ(int modelo) { return GuionReporte(kCorteZ[modelo - 1].condicion).mid(1); }

// Select lists shared by several cuts. The first has nine columns for the withdrawal and entry
// sections (models 6 and 7). The second has eight document columns, with FPGCX_F in seventh place,
// for sections built on models 2 to 5.
constexpr char kColumnasRetiros[] =
    "CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP*0,NUM_CONCEP*0";
constexpr char kColumnasFpgc[] = "cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F,FPGCX_F*0";

// Gives a cut's sections in print order, as changes to the model sections. A name with no branch
// here gives an empty list. Turn and time-window conditions are read from `x`.
QVector<Cambio> CambiosCorte(const QString& clave, const ContextoReporte& x) {
  const QStringList base = Titulos({"DOCUMENTOS", "CLAVE", "IMPORTE", "SUBTOTAL", "IMPUESTO", "FECHA"});
  const auto mas = [&base](std::initializer_list<const char*> resto) { return base + Titulos(resto); };
  QVector<Cambio> c;
  if (clave == u"CorteZ1") {
    // "Corte Z" is simply the seven model sections, unchanged.
    for (int i = 1; i <= 7; ++i) c.append(M(i));
  } else if (clave == u"CorteZRESUMEN1") {
    const QStringList t1 = mas({"DESCUENTO", "DESCUENTO_g"});
    const QStringList t3 = mas({"FPGC", "DESCUENTO_g"});
    // Sections 3 to 5 of the summary carry FPGCX_F followed by six zero columns. The "DESCUENTOS
    // REMISION" section appended on model 1 brings the total to eight sections.
    const GuionReporte fpgc6 = Repite(",FPGCX_F*0", 6);
    c.append(M(1).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100),IEPS1_F,"
                             "EXENT_F,IEPS2_F,IVAX1_F,IEPS3_F,IVAX2_F"))
                 .Tipos(Lista("e c t t t c t t t t t t t"))
                 .Titulos(t1));
    // Model 2 keeps its own table but joins the new columns to it with "  from " (two blanks).
    c.append(M(2).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,IEPS1_F,EXENT_F,IEPS2_F,IVAX1_F,"
                             "IEPS3_F,IVAX2_F"))
                 .DosBlancos(true)
                 .Tipos(Lista("e c t t t c t t"))
                 .Titulos(t1));
    for (int i : {3, 4})
      c.append(M(i).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F") + fpgc6).Titulos(t3));
    c.append(M(5).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f*0,SUBTO_F*0,IMIM2_F*0,FEDOC_F,FPGCX_F") + fpgc6).Titulos(t3));
    const GuionReporte retiros =
        GuionReporte("CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD") + Repite(",NUM_CONCEP*0", 7);
    c.append(M(6).Columnas(retiros).Titulos(mas({"_", "-"})));
    c.append(M(7).Columnas(retiros).Titulos(mas({"_", "_"})));
    // The query, condition and order of this section are all replaced. Only the column layout of
    // its kind and title lines still comes from model 1.
    c.append(M(1).Nombre(GuionReporte(" DESCUENTOS REMISION"))
                 .Consulta(GuionReporte("& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,DECOT_F,FEDOC_F") + Repite(",FPGCX_F*0", 7) +
                           GuionReporte(" from [HF]remision.dbf"))
                 .Condicion(GuionReporte("?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F>\" \") \u00BF "))
                 .Orden(GuionReporte("!cldoc_f"))
                 .Tipos(Lista("e c t t t c t t"))
                 .Titulos(Titulos(
                     {"DOCUMENTOS", "CLAVE", "IMPORTE", "SUBTOTAL", "DESCUENTO", "FECHA", "FPGC", "DESCUENTO_g"})));
  } else if (clave == u"CorteZZUV1" || clave == u"CorteZRESUMENZUV1") {
    // The ZUV cut and its summary share sections 1 to 5, and both add CLCLI_F as the last column.
    const bool resumen = clave == u"CorteZRESUMENZUV1";
    c.append(
        M(1).Columnas(
                GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100),CLCLI_F"))
            .Tipos(Lista("e c t t t c t t"))
            .Titulos(mas({"DESCUENTO", "DESCUENTO_G"})));
    for (int i = 2; i <= 5; ++i) {
      QStringList t = mas({"FPGC", "DESCUENTO_G"});
      // Index 3 is SUBTOTAL, the fourth title of `base`, so in the summary sections 2 and 3 head
      // that column IMPORTE.
      if (resumen && (i == 2 || i == 3)) t[3] = QStringLiteral("IMPORTE");
      c.append(M(i).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F,FPGCX_F*0,CLCLI_F"))
                   .Tipos(Lista("e c t t t c t t"))
                   .Titulos(t));
    }
    if (resumen) {
      // CLASIFI both opens and closes the select list. Withdrawals and entries are ordered by it
      // and get a cut line on it. Section 6 keeps the model's condition; section 7 rewrites the
      // NUM_CONCEP=2 test.
      const GuionReporte columnas =
          GuionReporte("CLASIFI,CLDOC_F,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP*0,NUM_CONCEP*0,CLASIFI");
      const QStringList t = Titulos({"CLAVE", "DOCUMENTOS", "IMPORTE", "SUBTOTAL", "IMPUESTO", "FECHA", "_", "_"});
      c.append(
          M(6).Columnas(columnas).Orden(GuionReporte("!CLASIFI")).Corte(GuionReporte(">CLASIFI")).Tipos(Lista("c c t t t c t t")).Titulos(t));
      c.append(M(7).Columnas(columnas)
                   .Condicion(GuionReporte("? (NUM_CONCEP=2 AND CLDOC_F=CLDOC_F) \u00BF"))
                   .Orden(GuionReporte("!CLASIFI"))
                   .Corte(GuionReporte(">CLASIFI"))
                   .Tipos(Lista("c c t t t c t t"))
                   .Titulos(t));
    } else {
      // CONCEPTO is read as CONCE, and its first three characters come back under the name
      // CONCEPTO. Section 6 is ordered and cut by that short name, while section 7 is ordered by
      // document.
      const GuionReporte columnas =
          GuionReporte("CLDOC_F,CONCEPTO AS CONCE,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP*0,"
            "NUM_CONCEP*0,SUBSTRING(CONCEPTO FROM 1 FOR 3)AS CONCEPTO");
      const QStringList t = Titulos({"DOCUMENTOS", "CLAVE", "IMPORTE", "IMPORTE", "IMPUESTO", "FECHA", "_", "_"});
      c.append(M(6).Columnas(columnas).Orden(GuionReporte("!CONCEPTO")).Corte(GuionReporte(">CONCEPTO")).Titulos(t));
      c.append(M(7).Columnas(columnas).Orden(GuionReporte("!CLDOC_F")).Titulos(t));
    }
  } else if (clave == u"CortedeCajayRetiros1") {
    // The first section adds PAGOX_F as a ninth column. It is ordered by PAGOX_F and then by
    // document, with a cut line on PAGOX_F, and its nine kinds end in "c".
    c.append(
        M(1).Columnas(
                GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100),PAGOX_F"))
            .Orden(GuionReporte("!PAGOX_F,cldoc_f"))
            .Corte(GuionReporte(">PAGOX_F"))
            .Tipos(Lista("e c t t t c t t c"))
            .Titulos(mas({"DESCUENTO", "DESCUENTO_G", "PAGO"})));
    for (int i = 2; i <= 5; ++i)
      c.append(M(i).Columnas(GuionReporte(kColumnasFpgc)).Tipos(Lista("e c t t t c t t")).Titulos(mas({"FPGC", "DESCUENTO_G"})));
    for (int i : {6, 7}) c.append(M(i).Columnas(GuionReporte(kColumnasRetiros)).Titulos(mas({"_", "_"})));
  } else if (clave == u"CorteZporTurno1") {
    c.append(M(1).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F"))
                 .Tipos(Lista("e c t t t c t"))
                 .Titulos(mas({"DESCUENTO"})));
    for (int i = 2; i <= 5; ++i)
      c.append(M(i).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F"))
                   .Tipos(Lista("e c t t t c t"))
                   .Titulos(mas({"FPGC"})));
    for (int i : {6, 7})
      c.append(M(i).Columnas(GuionReporte("CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP"))
                   .Tipos(Lista("e c t t t c t"))
                   .Titulos(mas({"_"})));
    // Puts the context's turn text in front of every model condition. With " (CLVEN_F="01") AND ",
    // model 6 becomes "? (CLVEN_F="01") AND  (NUM_CONCEP<=1 AND CLDOC_F=CLDOC_F)¿". With an empty
    // turno, each condition is the model's own.
    for (Cambio& k : c) k.condicion = "?" + x.turno + CondicionZ(k.modelo);
  } else if (clave == u"CortesSeparados1") {
    c.append(
        M(1).Columnas(
                GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100),HORAF_F"))
            .Tipos(Lista("e c t t t c t t"))
            .Titulos(mas({"DESCUENTO", "DESCUENTO_G"})));
    for (int i = 2; i <= 5; ++i)
      c.append(M(i).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F,FPGCX_F*0,HORAF_F"))
                   .Titulos(mas({"FPGC", "DESCUENTO_G"})));
    for (int i : {6, 7}) c.append(M(i).Columnas(GuionReporte(kColumnasRetiros) + GuionReporte(",HORAF_F")).Titulos(mas({"_", "_"})));
    // HORAF_F is the last column of every select list. Each condition is the context's window,
    // then " and ", then the model's condition without its "?".
    for (Cambio& k : c) k.condicion = "?" + x.ventana + " and " + CondicionZ(k.modelo);
    // The open remissions of the window, whatever the dialog says.
    c[0].condicion = "?" + x.ventana + " and (STATU_F<>\"C\" OR STATU_F IS NULL)AND (REMIS_F =\"\") ";
  } else if (clave == u"CorteconCxC1") {
    c.append(M(1).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F,(SUBTO_F+IMIM2_F)*(DESFI_F/100)"))
                 .Tipos(Lista("e c t t t c t t"))
                 .Titulos(mas({"DESCUENTO", "DESCUENTO_G"})));
    // "Corte con CxC" has four sections: open remissions, the receivable rows of today's date with
    // ABONO_CC above 0.1, then withdrawals and entries. The summary blocks in kCortesVenta refer
    // to sections in this order. ValorGuion::Fecha writes the date between single quotes.
    c.append(M(2).Nombre(GuionReporte(" CUENTAS POR COBRAR REMISIONES "))
                 .Consulta(GuionReporte("& Select NUFAC_CC,NOMBR_CC,IMCUE_CC,IMCUE_CC,SALDO_CC,FEAPL_CC,TIMOV_CC,TIMOV_CC  from "
                             "[HF]CucobrarRemision.dbf"))
                 .Condicion(GuionReporte("?(ABONO_CC>0.1)  AND FEAPL_CC=") + ValorGuion::Fecha(x.momento.date(), '\''))
                 .Orden(GuionReporte("!NUFAC_CC"))
                 .Tipos(Lista("e c t t t c t t"))
                 .Titulos(mas({"FPGC", "DESCUENTO_G"})));
    for (int i : {6, 7}) c.append(M(i).Columnas(GuionReporte(kColumnasRetiros)).Titulos(mas({"_", "_"})));
  } else if (clave == u"CorteZconCxC1") {
    // The first two sections split the receivable rows on whether CLCLI_CC equals "1". The third
    // lists non-cancelled remissions with SALDO_F above 0.01, read from [DF]REMISION.dbf.
    const GuionReporte abonos = GuionReporte("NUFAC_CC,CLCLI_CC,IMCUE_CC,IMCUE_CC,IMCUE_CC*0,FEAPL_CC,IMCUE_CC*0,IMCUE_CC*0");
    c.append(M(1).Consulta(GuionReporte("& Select ") + abonos + GuionReporte(" from [HF]CucobrarRemision.dbf"))
                 .Condicion(GuionReporte("? CLCLI_CC=\"1\" \u00C7"))
                 .Orden(GuionReporte("!NUFAC_CC"))
                 .Tipos(Lista("e c t t t c t t"))
                 .Titulos(Titulos(
                     {"DOCUMENTOS", "CLAVE", "ABONO", "SUBTOTAL", "IMPUESTO", "FECHA", "FPGC", "DESCUENTO_G"})));
    c.append(
        M(2).Nombre(GuionReporte(" VENTAS ABONOS"))
            .Consulta(GuionReporte("& Select NUFAC_CC,NOMBR_CC,IMCUE_CC,IMCUE_CC,IMCUE_CC*0,FEAPL_CC,IMCUE_CC*0,IMCUE_CC*0 from "
                        "[HF]CucobrarRemision.dbf"))
            .Condicion(GuionReporte("? CLCLI_CC<>\"1\" \u00C7"))
            .Orden(GuionReporte("!NUFAC_CC"))
            .Tipos(Lista("e c t t t c t t"))
            .Titulos(
                Titulos({"DOCUMENTOS", "NOMBRE", "ABONO", "SUBTOTAL", "IMPUESTO", "FECHA", "FPGC", "DESCUENTO_G"})));
    c.append(
        M(3).Nombre(GuionReporte(" VENTAS SALDOS "))
            .Consulta(
                GuionReporte("& Select cldoc_f,NOMBR_F,SALDO_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F,FPGCX_F*0 from [DF]REMISION.dbf"))
            .Condicion(GuionReporte("?((STATU_F<>\"C\" OR STATU_F IS NULL)) AND SALDO_F>0.01 \u00BF "))
            .Orden(GuionReporte("!cldoc_f"))
            .Titulos(
                Titulos({"DOCUMENTOS", "NOMBRE", "SALDO", "SUBTOTAL", "IMPUESTO", "FECHA", "FPGC", "DESCUENTO_G"})));
    for (int i : {4, 5}) c.append(M(i).Columnas(GuionReporte(kColumnasFpgc)).Titulos(mas({"FPGC", "DESCUENTO_G"})));
    for (int i : {6, 7}) c.append(M(i).Columnas(GuionReporte(kColumnasRetiros)).Titulos(mas({"_", "_"})));
  } else if (clave == u"VentasTotales1") {
    // In this section's own query, the three amount columns are multiplied by 0.7. It keeps
    // remissions whose REMIS_F compares below "0".
    c.append(M(1).Consulta(GuionReporte("& Select cldoc_f,CLCLI_F,imtod_f*(0.7),SUBTO_F*(0.7),IMIM2_F*(0.7),FEDOC_F,DECOT_F from "
                             "[HF]remision.dbf"))
                 .Condicion(GuionReporte("?((STATU_F<>\"C\" OR STATU_F IS NULL)AND (REMIS_F <\"0\") ) \u00BF"))
                 .Tipos(Lista("e c t t t c t"))
                 .Titulos(mas({"DESCUENTO"})));
    c.append(M(2).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,DECOT_F")).Titulos(mas({"DESCUENTO"})));
    for (int i = 3; i <= 5; ++i)
      c.append(M(i).Columnas(GuionReporte("cldoc_f,CLCLI_F,imtod_f,SUBTO_F,IMIM2_F,FEDOC_F,FPGCX_F")).Titulos(mas({"FPGC"})));
    // Withdrawals and entries keep the model's query shape but read [DF]retiros.dbf instead of the
    // model's table.
    for (int i : {6, 7})
      c.append(M(i).Columnas(GuionReporte("CLDOC_F,CONCEPTO,CANTIDAD,CANTIDAD,CANTIDAD,FEDOC_F,CANTIDAD,NUM_CONCEP"))
                   .Fuente(GuionReporte("[DF]retiros.dbf"))
                   .Titulos(mas({"_"})));
    // A closing discounts section makes eight sections here, the same count as "Corte Z
    // (RESUMEN)".
    c.append(M(1).Nombre(GuionReporte(" DESCUENTOS REMISION"))
                 .Consulta(GuionReporte("& Select cldoc_f,CLCLI_F,imtod_f,SUBTO_F,DECOT_F,FEDOC_F,FPGCX_F from [HF]remision.dbf"))
                 .Condicion(GuionReporte("?((STATU_F<>\"C\" OR STATU_F IS NULL)AND REMIS_F>\" \") \u00BF "))
                 .Orden(GuionReporte("!cldoc_f"))
                 .Titulos(Titulos({"DOCUMENTOS", "CLAVE", "IMPORTE", "SUBTOTAL", "DESCUENTO", "FECHA", "FPGC"})));
  }
  return c;
}

// The first section's title. The cut's caption goes in as script text, while the date, time, user
// and screen caption go in as words. Example, form Completo: "$" + "Corte Z" + "  " + date + "
// REMISIONES " + user + " HORA : " + time.
GuionReporte TituloPrimera(const CorteVenta& corte, const ContextoReporte& x) {
  const GuionReporte caption = corte.titulo;
  // The date, the time, the user and the screen's caption are words of the
  // title: nothing of them is read as script.
  const ValorGuion fecha = ValorGuion::Leyenda(TextoFecha(x.momento.date()));
  const ValorGuion hora = ValorGuion::Leyenda(TextoHora(x.momento.time()));
  const ValorGuion usuario = ValorGuion::Leyenda(x.usuario);
  const ValorGuion pantalla = ValorGuion::Leyenda(x.tituloPantalla);
  switch (corte.forma) {
    case TituloCorte::Completo:
      return "$" + caption + "  " + fecha + " REMISIONES " + usuario + " HORA : " + hora;
    case TituloCorte::SinFecha:
      return "$" + caption + " REMISIONES " + usuario + " HORA : " + hora;
    case TituloCorte::Pantalla:
      // In this form the date appears twice: before REMISIONES and again after the user.
      return "$" + pantalla + "  " + fecha + " REMISIONES " + usuario + "  " + fecha + " HORA : " + hora;
    case TituloCorte::PantallaSinFecha:
      return "$" + pantalla + " REMISIONES " + usuario + " HORA : " + hora;
    case TituloCorte::Abonos:
      return "$" + caption + " VENTAS ABONOS";
  }
  // Reached only for a value outside the enumeration, and gives an empty title.
  return GuionReporte();
}

}  // namespace

// Worked example: the model "%e  c   t" has column starts 1, 4 and 8 and size 9. The items
// {"e","c","t","t"} then get widths 3, 4, 2 (1, widened to keep a blank) and 13, giving "%e  c   t
// t" followed by twelve blanks. No items gives just the prefix.
QString LineaEnColumnas(const QString& modelo, const QStringList& elementos) {
  // Where each item of the model begins, after its prefix.
  QList<qsizetype> inicios;
  // A column starts at each non-blank that follows a blank. Index 1 always counts as a start,
  // because index 0 is the prefix.
  for (qsizetype i = 1; i < modelo.size(); ++i)
    if (modelo[i] != u' ' && (i == 1 || modelo[i - 1] == u' ')) inicios << i;
  QString linea = modelo.left(1);
  for (qsizetype k = 0; k < elementos.size(); ++k) {
    // The width is the distance to the next start, or to the end of the line for the model's last
    // item; items beyond the model's get 13.
    qsizetype ancho = 13;
    if (k + 1 < inicios.size())
      ancho = inicios[k + 1] - inicios[k];
    else if (k + 1 == inicios.size())
      ancho = modelo.size() - inicios[k];
    // Items are never cut. A longer item takes its own length plus one blank and pushes every
    // later column to the right.
    linea += elementos[k].leftJustified(std::max(ancho, elementos[k].size() + 1), u' ');
  }
  return linea;
}

// The second turn wins when both are marked. The trailing " AND " lets the result go straight in
// front of a condition, and the empty result adds nothing.
GuionReporte CondicionTurno(bool turno1, bool turno2) {
  if (turno2) return " (CLVEN_F=\"02\") AND ";
  if (turno1) return " (CLVEN_F=\"01\") AND ";
  return "";
}

const QVector<CorteVenta>& CortesVenta() { return kCortesVenta; }

// Linear search by component name; returns the first match, or nullptr when none matches.
const CorteVenta* CorteDeClave(const QString& clave) {
  for (const CorteVenta& c : kCortesVenta)
    if (clave == QLatin1String(c.clave)) return &c;
  return nullptr;
}

// Sections come in CambiosCorte's order. The first is titled by TituloPrimera; each later one is
// "$" + caption + its name, e.g. "$Corte Z FACTURADAS DESDE REMISION". The screen-captioned forms
// use the screen's caption, passed as words, in place of the cut's caption.
QVector<SeccionGuion> SeccionesCorte(const CorteVenta& corte, const ContextoReporte& x) {
  const bool pantalla = corte.forma == TituloCorte::Pantalla || corte.forma == TituloCorte::PantallaSinFecha;
  const GuionReporte antes = pantalla ? GuionReporte(ValorGuion::Leyenda(x.tituloPantalla)) : GuionReporte(corte.titulo);
  QVector<SeccionGuion> secciones;
  for (const Cambio& c : CambiosCorte(QLatin1String(corte.clave), x)) {
    SeccionGuion s = Construye(c);
    s.titulo = secciones.isEmpty() ? TituloPrimera(corte, x) : "$" + antes + s.titulo;
    secciones << s;
  }
  return secciones;
}

// The runner's title is plain text, built like TituloPrimera's text but ending in " VENTAS
// REMISION ", or " VENTAS CONTADO " for the Abonos form.
ArgumentosReporteVenta ArgumentosDeCorte(const CorteVenta& corte, const ContextoReporte& x) {
  ArgumentosReporteVenta a;
  const QString caption = U(corte.titulo.Texto());
  const QString fecha = TextoFecha(x.momento.date());
  switch (corte.forma) {
    case TituloCorte::Completo:
      a.titulo = caption + QStringLiteral("  ") + fecha + QStringLiteral(" VENTAS REMISION ");
      break;
    case TituloCorte::SinFecha:
      a.titulo = caption + QStringLiteral(" VENTAS REMISION ");
      break;
    case TituloCorte::Pantalla:
      a.titulo = x.tituloPantalla + QStringLiteral("  ") + fecha + QStringLiteral(" VENTAS REMISION ");
      break;
    case TituloCorte::PantallaSinFecha:
      a.titulo = x.tituloPantalla + QStringLiteral(" VENTAS REMISION ");
      break;
    case TituloCorte::Abonos:
      a.titulo = caption + QStringLiteral("  ") + fecha + QStringLiteral(" VENTAS CONTADO ");
      break;
  }
  // The screen-captioned forms get no key field; every other form names CLDOC_F. Both date limits
  // read FEDOC_F, and the search key is the screen's current number.
  const bool sinClave = corte.forma == TituloCorte::Pantalla || corte.forma == TituloCorte::PantallaSinFecha;
  a.campoClave = sinClave ? QString() : QStringLiteral("CLDOC_F");
  a.fechaDesde = a.fechaHasta = QStringLiteral("FEDOC_F");
  a.claveBusca = x.numeroActual;
  a.datos = DatosReporteVenta::Encabezado;
  a.tipo = corte.tipo;
  a.bloquesResumen = corte.bloquesResumen;
  // The script is built from the same sections SeccionesCorte returns, together with the context's
  // lugar.
  a.guion = GuionDeSecciones(SeccionesCorte(corte, x), x.lugar, true);
  return a;
}
