#include "app/windows/InfoLicenses.h"

namespace {

std::string Section(const char* name, const std::string& body) {
  return std::string("---- ") + name + " ----\n" + body + "\n";
}

std::string Mit(const char* copyright) {
  return std::string(copyright) +
         "\n\n"
         "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
         "of this software and associated documentation files (the \"Software\"), to deal\n"
         "in the Software without restriction, including without limitation the rights\n"
         "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
         "copies of the Software, and to permit persons to whom the Software is\n"
         "furnished to do so, subject to the following conditions:\n"
         "\n"
         "The above copyright notice and this permission notice shall be included in\n"
         "all copies or substantial portions of the Software.\n"
         "\n"
         "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
         "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
         "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
         "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
         "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
         "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN\n"
         "THE SOFTWARE.\n";
}

constexpr const char* kZlib =
    "Simple DirectMedia Layer\n"
    "Copyright (C) 1997-2024 Sam Lantinga <slouken@libsdl.org>\n"
    "\n"
    "This software is provided 'as-is', without any express or implied\n"
    "warranty. In no event will the authors be held liable for any damages\n"
    "arising from the use of this software.\n"
    "\n"
    "Permission is granted to anyone to use this software for any purpose,\n"
    "including commercial applications, and to alter it and redistribute it\n"
    "freely, subject to the following restrictions:\n"
    "\n"
    "1. The origin of this software must not be misrepresented; you must not\n"
    "   claim that you wrote the original software. If you use this software\n"
    "   in a product, an acknowledgment in the product documentation would be\n"
    "   appreciated but is not required.\n"
    "2. Altered source versions must be plainly marked as such, and must not be\n"
    "   misrepresented as being the original software.\n"
    "3. This notice may not be removed or altered from any source distribution.\n";

std::string HappyBunny() {
  std::string mit = Mit("Copyright (c) 2005 - G-Truc Creation");
  const std::string warranty = "THE SOFTWARE IS PROVIDED";
  mit.insert(mit.find(warranty),
             "Restrictions:\n"
             " By making use of the Software for military purposes, you choose to make a\n"
             " Bunny unhappy.\n\n");
  return "The Happy Bunny License (Modified MIT License)\n" + mit;
}

std::string BuildLicenseText() {
  std::string text = "License info for software libraries used by Quorvane:\n\n";
  text += Section("Quorvane",
                  "Quorvane, a teaching program for NMR spin dynamics.\n"
                  "Copyright (c) 2026 the Quorvane authors. All rights reserved.\n");
  text += Section("Phase Cycling Tutorial",
                  "The phase-cycling tutorial was contributed to Quorvane's teaching material.\n");
  text += Section("SDL2", std::string("Thanks to the SDL2 team for the Simple DirectMedia Layer.\n\n") + kZlib);
  text += Section("Eigen",
                  "Quorvane uses Eigen (https://eigen.tuxfamily.org), licensed under the\n"
                  "Mozilla Public License 2.0 (https://mozilla.org/MPL/2.0/).\n");
  text += Section("EigenLab", "The matrix-expression parser follows EigenLab by Marcel Paz Goldschen-Ohm.\n\n" +
                                  Mit("Copyright (c) 2015 Marcel Paz Goldschen-Ohm"));
  text += Section("GLM", HappyBunny());
  text += Section("freetype",
                  "Portions of this software are copyright (c) 2022 The FreeType\n"
                  "Project (www.freetype.org). All rights reserved.\n");
  text += Section("json", "JSON for Modern C++ (https://github.com/nlohmann/json)\n\n" +
                              Mit("Copyright (c) 2013-2022 Niels Lohmann <https://nlohmann.me>"));
  text += Section("turbobadger", "Quorvane's own small user-interface layer, written for this program.\n");
  text += Section("sigs", "Quorvane's own small signal layer, written for this program.\n");
  text += Section("cxxopts", "https://github.com/jarro2783/cxxopts\n\n" + Mit("Copyright (c) 2014 Jarryd Beck"));
  text += Section("stb",
                  "stb_image and stb_image_write (https://github.com/nothings/stb) by Sean Barrett,\n"
                  "placed in the public domain (alternatively MIT licensed).\n");
  text += Section("tsl ordered-map", "https://github.com/Tessil/ordered-map\n\n" +
                                         Mit("Copyright (c) 2017 Thibaut Goetghebuer-Planchon <tessil@gmx.com>"));
  return text;
}

}  // namespace

const std::string& LicenseText() {
  static const std::string text = BuildLicenseText();
  return text;
}
