/*
 * Relays a dataset's signals to the controls bound to it and provides two scoped guards over a
 * dataset. FuenteDatos forwards six dataset signals as its own, so controls connected once to it
 * follow whichever dataset it holds. VigilaFuente lets a control follow one source through a
 * single callback. CursorQuieto and ControlesQuietos block the dataset's signals for their
 * lifetime; their destructors put the cursor back or announce the changes.
 */
#include "platform/ui/FuenteDatos.h"

#include "platform/ui/Aplicacion.h"

namespace ui {

FuenteDatos::FuenteDatos(QObject* padre) : QObject(padre) {}

void FuenteDatos::SetDataSet(db::Dataset* dataset) {
  // Setting the same dataset again neither rebinds nor emits cambioDataset.
  if (dataset == dataset_) return;
  // The old links are cut before the new ones are made, so a control never hears two datasets at
  // once.
  for (auto& c : conexiones_) disconnect(c);
  dataset_ = dataset;
  if (dataset) {
    conexiones_[0] = connect(dataset, &db::Dataset::estadoCambiado, this, &FuenteDatos::cambioEstado);
    conexiones_[1] = connect(dataset, &db::Dataset::registroCambiado, this, &FuenteDatos::cambioRegistro);
    conexiones_[2] = connect(dataset, &db::Dataset::campoCambiado, this, &FuenteDatos::cambioCampo);
    // When the dataset is freed, the QPointer turns null and controls get cambioDataset, as if the
    // dataset had been set to none.
    conexiones_[3] = connect(dataset, &QObject::destroyed, this, &FuenteDatos::cambioDataset);
    conexiones_[4] = connect(dataset, &db::Dataset::porEditar, this, &FuenteDatos::porEditar);
    conexiones_[5] = connect(dataset, &db::Dataset::porGrabar, this, &FuenteDatos::porGrabar);
  }
  // Emitted also when the new dataset is null, so controls can empty themselves.
  emit cambioDataset();
}

db::Campo* FuenteDatos::Campo(const QString& nombre) const {
  if (!dataset_ || !dataset_->Active() || nombre.isEmpty()) return nullptr;
  return dataset_->FindField(nombre);
}

// --- VigilaFuente.

void VigilaFuente::Suelta() {
  for (auto& c : conexiones_) QObject::disconnect(c);
}

void VigilaFuente::Vigila(FuenteDatos* fuente, QObject* contexto, const std::function<void()>& fn) {
  // Following a new source first drops the links to the old one.
  Suelta();
  fuente_ = fuente;
  if (!fuente) return;
  // With contexto as receiver, Qt drops each link when contexto is destroyed, so fn never runs on
  // a freed control.
  conexiones_[0] = QObject::connect(fuente, &FuenteDatos::cambioDataset, contexto, fn);
  conexiones_[1] = QObject::connect(fuente, &FuenteDatos::cambioEstado, contexto, fn);
  conexiones_[2] = QObject::connect(fuente, &FuenteDatos::cambioRegistro, contexto, fn);
}

// --- CursorQuieto.

CursorQuieto::CursorQuieto(db::Dataset& dataset)
    : d_(dataset), bloqueo_(&dataset), registro_(dataset.RecNo()), bof_(dataset.Bof()), eof_(dataset.Eof()) {
  // The dataset's scroll handlers are moved into the guard, and the guard's default-constructed
  // ones stand in the dataset meanwhile.
  std::swap(antes_, d_.BeforeScroll);
  std::swap(despues_, d_.AfterScroll);
}

int CursorQuieto::MoveBy(int n) {
  const int movidas = d_.MoveBy(n);
  // Adds only the rows actually moved: MoveBy(3) that stops after 2 rows at the end adds 2.
  neto_ += movidas;
  return movidas;
}

CursorQuieto::~CursorQuieto() {
  try {
    // The net move is undone first; the search below handles the case where that lands on another
    // row.
    if (neto_ != 0) d_.MoveBy(-neto_);
    // A starting row number of 0 skips the search.
    if (registro_ != 0 && d_.RecNo() != registro_) {
      // Rows came or went meanwhile: look for the row from the start.
      d_.First();
      while (!d_.Eof() && d_.RecNo() != registro_) d_.Next();
      // Row not found: the dataset is left on its first row.
      if (d_.RecNo() != registro_) d_.First();
    }
    // Steps set and clear the flags, also a step against an end that moved
    // nothing: they are given back as they were.
    if (d_.RecNo() == registro_) d_.RestauraLimites(bof_, eof_);
  } catch (const std::exception& e) {
    // Caught so the destructor throws nothing and the handlers below are always given back.
    MuestraExcepcion(e);
  }
  std::swap(antes_, d_.BeforeScroll);
  std::swap(despues_, d_.AfterScroll);
}

// --- ControlesQuietos.

ControlesQuietos::ControlesQuietos(db::Dataset& dataset) : d_(dataset), bloqueo_(&dataset) {}

ControlesQuietos::~ControlesQuietos() {
  // unblock restores the state from before this guard; while an outer guard still blocks the
  // dataset, the check below returns and only the outer guard emits.
  bloqueo_.unblock();
  if (d_.signalsBlocked()) return;
  try {
    emit d_.estadoCambiado();
    emit d_.registroCambiado();
  } catch (const std::exception& e) {
    MuestraExcepcion(e);
  }
}

}  // namespace ui
