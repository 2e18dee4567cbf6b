TEXT = {
    'UI_Ad_Label': 'Anúncio',
    'UI_Ad_Slogan': 'Novas fases toda semana. Traga seu esquadrão!',
    'UI_Ad_Reward_In': 'Prêmio em {0:d} s',
    'UI_Ad_Ends_In': 'Termina em {0:d} s',
    'UI_Ad_Rewarded': 'Prêmio recebido!',
    'UI_Ad_Close': 'Fechar',
    'UI_Ad_Loading': 'Carregando…',
    'UI_Consent_Title': 'Sua privacidade',
    'UI_Consent_Des': 'Os prêmios grátis vêm de anúncios. Responda às duas perguntas.',
    'UI_Consent_Policy': 'Aceito a política de privacidade e suas atualizações.',
    'UI_Consent_Notice': 'Aceito o aviso de publicidade.',
    'UI_Consent_OK': 'Confirmar',
}
