# Writes the help test project into OUT_DIR: pages A to D, 21 numbered pages (for the history's
# limit of 20) and a style sheet, a contents tree over them and the keyword "Introduction" on
# page C. Run by the custom command that builds the collection in the tests' CMakeLists.
set(files "")
set(toc "")
foreach(letter A B C D)
    string(TOLOWER ${letter} lower)
    file(WRITE "${OUT_DIR}/${lower}.html"
        "<html><head><title>Page ${letter}</title><link rel=\"stylesheet\" href=\"style.css\"/></head><body><h2>Page ${letter}</h2><p>letter${lower} text</p></body></html>\n")
    string(APPEND files "      <file>${lower}.html</file>\n")
    string(APPEND toc "        <section title=\"Page ${letter}\" ref=\"${lower}.html\"/>\n")
endforeach()
foreach(n RANGE 1 21)
    file(WRITE "${OUT_DIR}/page${n}.html" "<html><body><h2>Numbered ${n}</h2></body></html>\n")
    string(APPEND files "      <file>page${n}.html</file>\n")
    string(APPEND toc "        <section title=\"Numbered ${n}\" ref=\"page${n}.html\"/>\n")
endforeach()
file(WRITE "${OUT_DIR}/style.css" "h2 { color: #123456; }\n")
string(APPEND files "      <file>style.css</file>\n")
file(WRITE "${OUT_DIR}/helptest.qhp" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QtHelpProject version=\"1.0\">
  <namespace>org.ovaldra.helptest</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
      <section title=\"Pages\" ref=\"a.html\">
${toc}      </section>
    </toc>
    <keywords>
      <keyword name=\"Introduction\" id=\"Introduction\" ref=\"c.html\"/>
    </keywords>
    <files>
${files}    </files>
  </filterSection>
</QtHelpProject>
")
