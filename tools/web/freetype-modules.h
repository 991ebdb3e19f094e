/* The FreeType modules of the page's library (tools/web.sh puts this list in place of FreeType's
 * own before building it): the drivers of the faces the page packs (DejaVu is TrueType, Noto Sans
 * CJK is CFF), what they need (SFNT tables, PostScript names, hinting helpers), the auto-hinter
 * FreeType falls back on for glyphs without hints, and the anti-aliasing renderer SDL_ttf draws
 * with. Type 1, CID, PFR, Type 42, Windows, PCF and BDF fonts, the monochrome and SDF renderers
 * and OpenType-SVG glyphs are never asked for. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
