// main.cpp -- zolvar in a web page: builds the game and hands it to the page's callbacks.
//
// main returns at once; the game lives on in the browser's callbacks until it ends.
#include "platform/web/web_platform.h"
#include "window/ski_form.h"

int main() {
  // Made once and never destroyed: the page's callbacks use them after main has returned.
  static platform::web::WebServices services;
  static SkiForm form(services);
  platform::web::Play(form.window, services);
  return 0;
}
