TEXT = {
    'UI_Ad_Label': 'Anuncio',
    'UI_Ad_Slogan': 'Niveles nuevos cada semana. ¡Trae a tu escuadrón!',
    'UI_Ad_Reward_In': 'Premio en {0:d} s',
    'UI_Ad_Ends_In': 'Termina en {0:d} s',
    'UI_Ad_Rewarded': '¡Premio obtenido!',
    'UI_Ad_Close': 'Cerrar',
    'UI_Ad_Loading': 'Cargando…',
    'UI_Consent_Title': 'Tu privacidad',
    'UI_Consent_Des': 'Los premios gratis vienen de anuncios. Responde a las dos preguntas.',
    'UI_Consent_Policy': 'Acepto la política de privacidad y sus cambios.',
    'UI_Consent_Notice': 'Acepto el aviso de publicidad.',
    'UI_Consent_OK': 'Confirmar',
}
