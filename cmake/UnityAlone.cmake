# Sources of the libraries that compile alone, outside the batches of their
# target (CMakeLists.txt says why batches): each has file-local names that
# another source of its target has too (Text(), kPageBackground, ...), or a
# using-directive that would reach the sources after it in a batch.
set(orvela_alone
  app/BuildDirectoryDlg.cpp
  app/IntelligentSearchingDialog.cpp
  app/LostPartitionSearchingDialog.cpp
  app/pages/AdvanceSettingDlg.cpp
  app/pages/AndroidPages.cpp
  app/pages/BasePage.cpp
  app/pages/DrivePage.cpp
  app/pages/FileBrowserPage.cpp
  app/pages/FullScanPartitionPage.cpp
  app/pages/HomePage.cpp
  app/pages/LostPartitionPage.cpp
  app/pages/PartitionPageNext.cpp
  collect2
  engine/core/WorkerRun_host.cpp
  engine/core/WorkerRun_win.cpp
  engine/devices/DiskIdentity_host.cpp
  engine/devices/DiskIdentity_win.cpp
  engine/devices/VolumeLetters_host.cpp
  engine/devices/VolumeLetters_win.cpp
  engine/exfat/ExfatVolume.cpp
  engine/fat/FatDirWalker.cpp
  engine/fat/FatFoundPartitionTree.cpp
  engine/fat/FatSearchController.cpp
  engine/fat/FatVolumeTree.cpp
  engine/log/Log_host.cpp
  engine/log/Log_win.cpp
  engine/model/ResString.cpp
  engine/model/ResString_host.cpp
  engine/model/ResString_win.cpp
  engine/ntfs/NtfsFileProperties.cpp
  engine/ntfs/NtfsFoundTree.cpp
  engine/ntfs/NtfsTreeAssembly.cpp
  engine/ntfs/NtfsVolumeTreeBuilder.cpp
  engine/ntfs/NtfsVolumeTreeBuilder_win.cpp
  engine/partitions/LdmDatabase.cpp
  engine/recover/RecoverFiles_host.cpp
  engine/recover/RecoverFiles_win.cpp
  engine/recover/RecoveryWriter.cpp
  engine/scan/RawByteReader.cpp
  engine/scan/analysers/FileAnalyser_amr.cpp
  engine/scan/analysers/FileAnalyser_flv.cpp
  engine/scan/analysers/FileAnalyser_ogg.cpp
  engine/scan/analysers/FileHTMAnalyser.cpp
  engine/scan/analysers/FileMP3Analyser.cpp
  engine/scan/analysers/FileOLEAnalyser.cpp
  engine/scan/analysers/FilePSDAnalyser.cpp
  engine/scan/analysers/FileUnicodeHTMAnalyser.cpp
  engine/scan/analysers/TiffFiles.cpp
  report/zip/Crc32.cpp
  report/zip/Deflate.cpp
  toolkit/commandbars/CommandBarCustomize.cpp
  toolkit/commandbars/CommandBarState.cpp
  toolkit/commandbars/CommandBarTracking.cpp
  toolkit/commandbars/ControlComboBoxPopup.cpp
  toolkit/commandbars/ControlsLayout.cpp
  toolkit/commandbars/MouseManager.cpp
  toolkit/commandbars/ScrollBarPaintManager.cpp
  toolkit/commandbars/ScrollBase.cpp
  toolkit/common/ColorManager.cpp
  toolkit/controls/ButtonThemes.cpp
  toolkit/controls/TreeCtrl.cpp
  toolkit/markup/MarkupBuilder.cpp
  toolkit/markup/MarkupContext_host.cpp
  toolkit/markup/MarkupContext_win.cpp
  toolkit/markup/MarkupConverters.cpp
  toolkit/markup/MarkupDrawingContext_win.cpp
  toolkit/markup/MarkupGrid.cpp
  toolkit/markup/MarkupPlatform_host.cpp
  toolkit/markup/MarkupPlatform_win.cpp
  toolkit/markup/MarkupRender_win.cpp
  toolkit/markup/MarkupValues.cpp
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
  ui/browser/IconLegendStrip.cpp
  ui/browser/StateTreeCtrl.cpp
  ui/browser/ThumbnailCtrl.cpp
  ui/controls/PartitionLayoutMap.cpp
  ui/controls/TabCtrlMini.cpp
  ui/lists/ColumnHeader.cpp
  ui/lists/DiskListCtrl.cpp
  ui/lists/DiskListRows.cpp
  ui/save/RecoverFileDlg.cpp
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

# The test programs compile in batches too (cmake/OrvelaTargets.cmake). These
# of their sources compile alone: each defines a name of its own (a helper
# function, a macro, a constant or a type: Narrow, TextOf, kPaper,
# TreeDeleter, ...) that another test source of its folder defines or calls
# too, where a batch would make one overload set of the two or a
# redefinition; or it brings windows.h into a program whose other sources
# do without it (its macros: far, near, LoadImage).
set(orvela_tests_alone
  tests/app/AboutDlgTest.cpp
  tests/app/AdvanceSettingDlgTest.cpp
  tests/app/AppTestApp.cpp
  tests/app/BigCardRoadTest.cpp
  tests/app/CrashReportTest.cpp
  tests/app/DriveListPageTest.cpp
  tests/app/DrivePageTest.cpp
  tests/app/FullScanPartitionPageTest.cpp
  tests/app/HomePageTest.cpp
  tests/app/ListModelTest.cpp
  tests/app/LiveAllocations.cpp
  tests/app/LostPartitionPageTest.cpp
  tests/app/MediaScanTest.cpp
  tests/app/PageStackTest.cpp
  tests/app/PhonePagesTest.cpp
  tests/app/ProgressDialogsTest.cpp
  tests/app/SaveTargetTest.cpp
  tests/app/ScanRoadTest.cpp
  tests/app/SearchDialogsTest.cpp
  tests/app/SupervisorTest.cpp
  tests/engine/EnumerationTest.cpp
  tests/engine/ImageDisksTest.cpp
  tests/engine/LogTest.cpp
  tests/engine/ReadOnlyDriveTest.cpp
  tests/engine/fat/ExfatTest.cpp
  tests/engine/fat/FatDosTimeTest_win.cpp
  tests/engine/fat/FatFilePropertiesTest.cpp
  tests/engine/fat/FatSearchTest.cpp
  tests/engine/ntfs/BootSectorTest.cpp
  tests/engine/ntfs/FilePropertiesTest.cpp
  tests/engine/ntfs/NtfsCandidateTest.cpp
  tests/engine/ntfs/NtfsEvidenceTest.cpp
  tests/engine/ntfs/NtfsSearchTest.cpp
  tests/engine/recover/RecoverOutputTest.cpp
  tests/engine/recover/RecoveryWriterTest.cpp
  tests/engine/recover/RecoveryWriterTest_win.cpp
  tests/engine/scan/FullScanTest_win.cpp
  tests/engine/scan/HostileImagesTest.cpp
  tests/engine/scan/RawTreeImageTest.cpp
  tests/engine/scan/RawTreeTest.cpp
  tests/engine/scan/TiffAnalysersTest.cpp
  tests/markup/MarkupButtonTest.cpp
  tests/markup/MarkupInputTest_win.cpp
  tests/markup/MarkupLayoutTest.cpp
  tests/markup/MarkupPathTest.cpp
  tests/markup/MarkupRenderTest_win.cpp
  tests/markup/MarkupTestSupport.cpp
  tests/markup/MarkupTextLayoutTest.cpp
  tests/report/LabelsTest_win.cpp
  tests/report/ModuleFilePathTest_win.cpp
  tests/report/SupervisorRoleTest_win.cpp
  tests/report/ZipArchiveTest_win.cpp
  tests/report/ZipWriterTest.cpp
  tests/resources/LanguageDocumentsTest.cpp
  tests/toolkit/BufferedPaintTest.cpp
  tests/toolkit/CommandBarListControlsTest.cpp
  tests/toolkit/CommandBarMenuBarTest.cpp
  tests/toolkit/CommandBarPopupExtrasTest.cpp
  tests/toolkit/CommandBarStateTest.cpp
  tests/toolkit/CommandBarToolBarTest.cpp
  tests/toolkit/CommandBarTrackingTest.cpp
  tests/toolkit/FramePaintManagerTest.cpp
  tests/toolkit/MfcLayerTest.cpp
  tests/toolkit/OfficeThemeTest.cpp
  tests/toolkit/RibbonResourcesTest.cpp
  tests/toolkit/RibbonStateTest.cpp
  tests/toolkit/RibbonSystemFrameThemeTest.cpp
  tests/toolkit/RibbonThemeTest.cpp
  tests/toolkit/TabControlTest.cpp
  tests/toolkit/TabCtrlButtonsTest.cpp
  tests/toolkit/TabManagerTest.cpp
  tests/toolkit/ThemesDrawingTest.cpp
  tests/toolkit/TreeTest.cpp
)
list(TRANSFORM orvela_tests_alone PREPEND "${CMAKE_SOURCE_DIR}/")
