/*
 * Stores report lines as UTF-8 work records and reads them back as QStrings. Appends only encode
 * and add. Every whole-report reader first calls Termina, which runs the function set by
 * FijaCorrida, and only then counts or reads.
 */
#include "reports/LineasGuion.h"

#include <QStringEncoder>

LineasGuion::LineasGuion(const QString& carpeta) : registros_(carpeta, QStringLiteral("guion")) {}

QString LineasGuion::Linea(qsizetype i) const {
  const QByteArrayView bytes = registros_.Lee(i);
  return QString::fromUtf8(bytes.data(), bytes.size());
}

LineasGuion& LineasGuion::operator<<(const QString& linea) {
  // Encoded into one buffer kept from line to line.
  utf8_.resize(linea.size() * 3);
  const char* const fin = QStringEncoder(QStringEncoder::Utf8).appendToBuffer(utf8_.data(), linea);
  registros_.Agrega(QByteArrayView(utf8_.constData(), fin - utf8_.constData()));
  return *this;
}

LineasGuion& LineasGuion::operator<<(const QStringList& lineas) {
  for (const QString& linea : lineas) *this << linea;
  return *this;
}

void LineasGuion::Termina() const {
  if (!fin_) return;
  // The run clears it once it has ended.
  const std::function<void()> fin = fin_;
  fin();
}

qsizetype LineasGuion::size() const {
  Termina();
  return Escritas();
}

QString LineasGuion::operator[](qsizetype i) const {
  Termina();
  return Linea(i);
}

LineasGuion::operator QStringList() const {
  Termina();
  QStringList lineas;
  lineas.reserve(Escritas());
  for (qsizetype i = 0; i < Escritas(); ++i) lineas << Linea(i);
  return lineas;
}
