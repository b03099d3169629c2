/* A small C host of orlSettings: checks that the library it loaded serves the header it
 * was built with, opens the user's settings, reads and changes a value, lists a folder
 * and prints the revision.
 *
 *   c_host SETTINGS-FILE
 *
 * Exit code 0 when everything worked, 1 otherwise (with a message on stderr). */
#include <stdio.h>
#include <stdlib.h>

#include "orlSettings.h"

/* The UTF-16 texts of the library printed as 8-bit text (other characters as '?'). */
static void print_text(const orlChar* text) {
  for (; *text; ++text) putchar(*text < 128 ? (char)*text : '?');
}

static int fail(const char* what) {
  fprintf(stderr, "c_host: %s (last error %u)\n", what, (unsigned)GetLastError());
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: c_host SETTINGS-FILE\n");
    return 2;
  }
  if (!ORLSETTINGS_VERSION_COMPATIBLE(orlSettings_GetVersion())) {
    fprintf(stderr, "c_host: built for orlSettings %s, loaded %s\n", ORLSETTINGS_VERSION, orlSettings_GetVersionText());
    return 1;
  }
  printf("orlSettings %s (built with %s)\n", orlSettings_GetVersionText(), ORLSETTINGS_VERSION);

  /* The file name is UTF-16; this example takes an ASCII path. */
  orlChar file[1024];
  size_t n = 0;
  for (; argv[1][n] && n + 1 < sizeof file / sizeof file[0]; ++n) file[n] = (orlChar)(unsigned char)argv[1][n];
  file[n] = 0;

  orlHandle h = orlSettings_Init(file, NULL, NULL);
  if (!h) return fail("no handle");
  int64_t revision = 0;
  if (!orlSettings_GetRevision(h, &revision)) return fail("the handle holds no settings");
  printf("revision %lld\n", (long long)revision);

  /* Read an integer, change it within its range, read it back. */
  const orlChar* level = ORL_TEXT("processing\\artifactRemoval\\debandLevel");
  int32_t value = -1;
  if (!orlSettings_GetInteger(h, level, &value)) return fail("cannot read debandLevel");
  int32_t wanted = value == 2 ? 1 : 2;
  if (!orlSettings_SetInteger(h, level, wanted)) return fail("cannot change debandLevel");
  int32_t check = -1;
  if (!orlSettings_GetInteger(h, level, &check) || check != wanted) return fail("debandLevel did not change");
  printf("debandLevel %d -> %d\n", (int)value, (int)check);

  /* List the values of a folder: id, display name and kind of each. */
  const orlChar* folder = ORL_TEXT("processing\\artifactRemoval");
  int32_t count = 0;
  for (int32_t i = 0;; ++i) {
    orlChar id[256], name[256], kind[64];
    int32_t idLength = 256, nameLength = 256, kindLength = 64;
    if (!orlSettings_EnumValues(h, folder, i, id, name, kind, &idLength, &nameLength, &kindLength)) {
      if (GetLastError() == ERROR_NO_MORE_ITEMS) break;
      return fail("cannot list processing\\artifactRemoval");
    }
    printf("  ");
    print_text(id);
    printf(" (");
    print_text(kind);
    printf("): ");
    print_text(name);
    printf("\n");
    ++count;
  }
  if (count == 0) return fail("processing\\artifactRemoval lists no values");

  /* The change was saved: the revision rose by one. */
  int64_t after = 0;
  orlSettings_GetRevision(h, &after);
  printf("revision %lld after the change\n", (long long)after);
  orlSettings_Final(&h);
  if (after != revision + 1) return fail("the change did not raise the revision by one");

  /* A new handle reads the saved value back from the file. */
  h = orlSettings_Init(file, NULL, NULL);
  check = -1;
  if (!h || !orlSettings_GetInteger(h, level, &check) || check != wanted) return fail("the change was not saved");
  orlSettings_Final(&h);
  printf("saved and read back\n");
  return 0;
}
