// A small program for the lifetime check's own test: each word's comment says what the check
// must make of it. Every word is read and written and every function called, so the word and
// callers checks find nothing here.
#include <cstring>
#include <vector>

struct Row {
  int value;  // put back: the way back empties the container that holds the rows
};

struct Pane {
  int shown;   // put back: the way back assigns the pane whole
  long count;  // put back with it
};

struct Hooks {
  void (*onMessage)(int) = nullptr;
};

struct Mode {
  virtual ~Mode() = default;
  virtual void update() = 0;
};

int s_resetWord;       // put back: resetScene, which the way back calls, stores it
int s_forgottenWord;   // fails: the play writes it, nothing puts it back, no line keeps it
int s_keptWord;        // kept by its line
int s_startUpWord;     // written only at start-up
int s_handledWord;     // the handler the dispatch was given writes it: forgotten too, kept by its line
int s_overrideWord;    // an override the play calls through its base writes it: kept by its line
Pane s_pane;
std::vector<Row> s_rows;
Hooks s_hooks;

struct PlayMode : Mode {
  void update() override { ++s_overrideWord; }
};

void onMessage(int v) { s_handledWord = v; }

void registerHandlers() { s_hooks.onMessage = onMessage; }

void dispatch(int v) {
  if (s_hooks.onMessage) s_hooks.onMessage(v);
}

void playFrame(Mode& mode) {
  s_resetWord = s_resetWord + 1;
  s_forgottenWord = s_forgottenWord + 2;
  s_keptWord = s_keptWord + 3;
  s_pane.shown = 1;
  s_pane.count = s_pane.count + 1;
  s_rows.push_back(Row{});
  s_rows.back().value = 5;
  mode.update();
  dispatch(s_pane.shown);
}

void resetScene() { s_resetWord = 0; }

void wayBack() {
  resetScene();
  s_pane = Pane{};
  s_rows.clear();
}

void startUp() {
  s_startUpWord = 7;
  registerHandlers();
}

int main() {
  startUp();
  PlayMode mode;
  playFrame(mode);
  wayBack();
  int sum = s_resetWord + s_forgottenWord + s_keptWord + s_startUpWord + s_handledWord + s_overrideWord;
  for (const Row& r : s_rows) sum += r.value;
  return sum + static_cast<int>(s_pane.count);
}
