# Sources of the libraries that compile alone, outside the batches of their
# target (CMakeLists.txt says why batches): each defines a file-local name
# (a constant, a helper function or type in its anonymous namespace:
# kCancelling, kMagenta, AxisRect, ...) that another source of its target
# defines too, and a batch would make the two a redefinition or, worse, one
# overload set. Of the sources that share such a name all but one are here,
# so that no order of the batches brings two together. A batch that stops
# with a redefinition or an ambiguous call names the next one to list here,
# unless the name is better shared (ResText, ui/LocalizedText.h).
set(orvela_alone
  app/IntelligentSearchingDialog.cpp
  app/LostPartitionSearchingDialog.cpp
  app/pages/DrivePage.cpp
  app/pages/FileBrowserPage.cpp
  app/pages/FullScanPartitionPage.cpp
  app/pages/LostPartitionPage.cpp
  app/pages/PartitionPageNext.cpp
  engine/fat/FatDirWalker.cpp
  engine/fat/FatFoundPartitionTree.cpp
  engine/fat/FatVolumeTree.cpp
  engine/ntfs/NtfsTreeAssembly.cpp
  engine/ntfs/NtfsVolumeTreeBuilder.cpp
  engine/ntfs/NtfsVolumeTreeBuilder_win.cpp
  engine/partitions/DeviceEnumeration_win.cpp
  engine/recover/RecoveryWriter.cpp
  engine/scan/RawByteReader.cpp
  engine/scan/analysers/FileAnalyser_ogg.cpp
  engine/scan/analysers/FileMP3Analyser.cpp
  engine/scan/analysers/FileOLEAnalyser.cpp
  engine/scan/analysers/FilePSDAnalyser.cpp
  engine/scan/analysers/FileUnicodeHTMAnalyser.cpp
  engine/scan/analysers/TiffFiles.cpp
  report/zip/Deflate.cpp
  toolkit/commandbars/ControlComboBoxPopup.cpp
  toolkit/commandbars/ScrollBase.cpp
  toolkit/controls/TreeCtrl.cpp
  toolkit/ribbon/RibbonBackstageView.cpp
  toolkit/ribbon/RibbonBarCustomize.cpp
  toolkit/ribbon/RibbonBarState.cpp
  toolkit/ribbon/RibbonGroup.cpp
  toolkit/ribbon/RibbonPaintManager.cpp
  toolkit/tabs/TabAppearanceSets.cpp
  toolkit/tabs/TabColorSets.cpp
  toolkit/tabs/TabCtrlThemes.cpp
  toolkit/themes/FramePaintManager.cpp
  toolkit/themes/Office2007Painters.cpp
  toolkit/themes/Office2007Theme.cpp
  toolkit/themes/RibbonTheme.cpp
  toolkit/tooltips/ToolTipContext.cpp
  ui/browser/ThumbnailCtrl.cpp
  ui/controls/TabCtrlMini.cpp
  ui/save/RecoveringDlg.cpp
)
# The property belongs to the folders whose CMakeLists.txt make the targets.
set(scopes engine report/zip)
if(WIN32)
  list(APPEND scopes toolkit ui app)
endif()
list(TRANSFORM orvela_alone PREPEND "${CMAKE_SOURCE_DIR}/")
set_source_files_properties(${orvela_alone} DIRECTORY ${scopes} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The markup library is also built without windows.h (on the host), and a
# batch that has it renames some of its methods (LoadImage) for the files
# after it: every source compiles alone.
set_target_properties(orvela_markup PROPERTIES UNITY_BUILD OFF)

# The test programs compile in batches too (cmake/OrvelaTargets.cmake); these
# of their sources compile alone for the same reason (kPaper, TreeDeleter,
# Sectors, ...): all but one of the sources of a program that share a
# file-local name.
set(orvela_tests_alone
  tests/app/DrivePageTest.cpp
  tests/app/HomePageTest.cpp
  tests/app/LostPartitionPageTest.cpp
  tests/app/MediaScanTest.cpp
  tests/app/PhonePagesTest.cpp
  tests/app/ProgressDialogsTest.cpp
  tests/app/SupervisorTest.cpp
  tests/engine/EnumerationTest.cpp
  tests/engine/fat/FatSearchTest.cpp
  tests/engine/fat/FatVolumeTreeTest.cpp
  tests/engine/ntfs/FilePropertiesTest.cpp
  tests/engine/ntfs/NtfsCandidateTest.cpp
  tests/engine/ntfs/NtfsEvidenceTest.cpp
  tests/engine/ntfs/NtfsSearchTest.cpp
  tests/engine/recover/RecoveryWriterTest.cpp
  tests/engine/recover/RecoveryWriterTest_win.cpp
  tests/engine/scan/PartitionChoiceTest.cpp
  tests/engine/scan/RawSearchTest.cpp
  tests/engine/scan/RawTreeTest.cpp
  tests/engine/scan/TiffAnalysersTest.cpp
  tests/markup/MarkupPathTest.cpp
  tests/markup/MarkupTextLayoutTest.cpp
  tests/toolkit/CommandBarMenuBarTest.cpp
  tests/toolkit/CommandBarTabClientTest.cpp
  tests/toolkit/CommandBarToolBarTest.cpp
  tests/toolkit/HookManagerTest.cpp
  tests/toolkit/Office2007ThemeTest.cpp
  tests/toolkit/OfficeThemeTest.cpp
  tests/toolkit/PaintManagerDrawingTest.cpp
  tests/toolkit/RibbonFrameTest.cpp
  tests/toolkit/RibbonResourcesTest.cpp
  tests/toolkit/RibbonSystemFrameThemeTest.cpp
  tests/toolkit/RibbonSystemMenuTest.cpp
  tests/toolkit/RibbonThemeTest.cpp
  tests/toolkit/TabControlTest.cpp
  tests/toolkit/ThemesDrawingTest.cpp
)
list(TRANSFORM orvela_tests_alone PREPEND "${CMAKE_SOURCE_DIR}/")
